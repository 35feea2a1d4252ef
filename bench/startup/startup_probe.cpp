// Starts a program on the current X display and reports how long it takes
// until one of its windows is viewable, its resident memory one second
// later, and, for the last run, the CPU time and wake-ups of ten idle
// seconds. Usage: startup_probe RUNS IDLE_SECONDS PROGRAM [ARGS...]

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return r ? r->atom : 0;
}

long PidOf(xcb_connection_t *c, xcb_window_t w, xcb_atom_t pidAtom)
{
    auto cookie = xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(xcb_get_property_reply(c, cookie, nullptr), &free);
    if (!r || xcb_get_property_value_length(r.get()) < 4)
        return -1;
    return *static_cast<uint32_t *>(xcb_get_property_value(r.get()));
}

// Whether a viewable window of process `pid` exists among the root's children
// and their children (a window manager puts clients into frames).
bool Mapped(xcb_connection_t *c, xcb_window_t w, xcb_atom_t pidAtom, long pid, int depth)
{
    auto cookie = xcb_query_tree(c, w);
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(xcb_query_tree_reply(c, cookie, nullptr), &free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        auto ac = xcb_get_window_attributes(c, children[i]);
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attrs(
            xcb_get_window_attributes_reply(c, ac, nullptr), &free);
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (PidOf(c, children[i], pidAtom) == pid)
            return true;
        if (depth > 0 && Mapped(c, children[i], pidAtom, pid, depth - 1))
            return true;
    }
    return false;
}

long StatusKb(long pid, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + strlen(field));
    return -1;
}

// Context switches of all threads: each one is a wake-up of a sleeping thread
// or a preemption.
long Switches(long pid)
{
    long total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(dir + "/" + e->d_name + "/status");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    total += std::atol(line.c_str() + line.find(':') + 1);
        }
        closedir(d);
    }
    return total;
}

long CpuTicks(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    std::vector<std::string> fields;
    size_t pos = close + 2;
    while (pos < stat.size()) {
        const auto next = stat.find(' ', pos);
        fields.push_back(stat.substr(pos, next - pos));
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS IDLE_SECONDS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");

    std::vector<double> mappedMs;
    std::vector<long> rssKb;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execvp(argv[3], argv + 3);
            _exit(127);
        }
        while (!Mapped(c, root, pidAtom, pid, 2)) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "program ended before it mapped a window\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        mappedMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        rssKb.push_back(StatusKb(pid, "VmRSS:"));
        if (run == runs - 1 && idleSeconds > 0) {
            const long switches = Switches(pid), ticks = CpuTicks(pid);
            std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
            std::printf("idle %d s: %ld wake-ups, %ld CPU ticks (1/%ld s)\n", idleSeconds,
                        Switches(pid) - switches, CpuTicks(pid) - ticks, sysconf(_SC_CLK_TCK));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::sort(mappedMs.begin(), mappedMs.end());
    std::sort(rssKb.begin(), rssKb.end());
    std::printf("%s: start to mapped median %.1f ms (min %.1f, max %.1f, %d runs); "
                "resident memory median %.1f MiB\n",
                argv[3], mappedMs[mappedMs.size() / 2], mappedMs.front(), mappedMs.back(), runs,
                rssKb[rssKb.size() / 2] / 1024.0);
    xcb_disconnect(c);
    return 0;
}
