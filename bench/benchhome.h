#pragma once

// What the benchmarks that drive the program's windows share: a home of the
// run's own, and the median of their timings.

#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace dayglass::bench {

// Points the settings, state, cache and runtime folders into `home`, so a
// run reads and writes nothing of the user's. Call it before QApplication.
inline void UsePrivateHome(const QTemporaryDir &home)
{
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace dayglass::bench
