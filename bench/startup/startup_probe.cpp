// Starts programs on the current X display, taking turns, and reports for
// each how long it takes until one of its windows is viewable, the CPU it
// has used by then and one second later, its resident memory one second
// later, and, after its last run, the CPU time and wake-ups of an idle
// stretch, thread by thread. The first program is the yardstick: the others
// are also given as ratios to it.
// Usage: startup_probe RUNS IDLE_SECONDS PROGRAM [PROGRAM...]
// (a PROGRAM may carry arguments, separated by spaces)

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <poll.h>
#include <sstream>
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

// Waits up to 5 ms for the server to report a window made, mapped or put
// into a frame, and says whether one was, or the time ran out: a window
// mapped in a frame before the frame was listened to reports nothing. Each
// look at the windows costs round trips, which the X server would otherwise
// spend on the program being started: looking every quarter of a millisecond
// held up a program by how many round trips it makes itself.
bool WindowsChanged(xcb_connection_t *c)
{
    bool changed = false;
    const auto take = [&] {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // A frame, or a window of its own: what is mapped inside it
                // is reported too.
                const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, reinterpret_cast<xcb_create_notify_event_t *>(event)->window,
                                             XCB_CW_EVENT_MASK, &mask);
                xcb_flush(c);
            }
            changed |= type == XCB_CREATE_NOTIFY || type == XCB_MAP_NOTIFY ||
                       type == XCB_REPARENT_NOTIFY;
            free(event);
        }
    };
    take();
    if (changed)
        return true;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    if (poll(&fd, 1, 5) <= 0)
        return true;
    take();
    return changed;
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

// One thread's account: nanoseconds on a CPU (schedstat, exact, unlike the
// clock ticks of stat) and its context switches, each of which is a wake-up
// of a sleeping thread or a preemption.
struct ThreadUse
{
    long long cpuNs = 0;
    long switches = 0;
};

std::map<std::string, ThreadUse> ThreadsOf(long pid)
{
    std::map<std::string, ThreadUse> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string task = dir + "/" + e->d_name;
            std::string name;
            std::getline(std::ifstream(task + "/comm"), name);
            ThreadUse use;
            std::ifstream(task + "/schedstat") >> use.cpuNs;
            std::ifstream in(task + "/status");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    use.switches += std::atol(line.c_str() + line.find(':') + 1);
            // Keyed by id too: two threads may share a name.
            threads[name + "#" + e->d_name] = use;
        }
        closedir(d);
    }
    return threads;
}

ThreadUse Total(const std::map<std::string, ThreadUse> &threads)
{
    ThreadUse total;
    for (const auto &[name, use] : threads) {
        total.cpuNs += use.cpuNs;
        total.switches += use.switches;
    }
    return total;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> Ratios(const std::vector<double> &values, const std::vector<double> &yardstick)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < values.size() && i < yardstick.size(); ++i)
        ratios.push_back(values[i] / yardstick[i]);
    return ratios;
}

std::vector<std::string> Words(const std::string &command)
{
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

struct Program
{
    std::string command;
    std::vector<double> mappedMs, cpuMappedMs, cpuSettledMs, rssMiB;
};

// One start of `program`: false when it ended before it mapped a window.
bool RunOnce(xcb_connection_t *c, xcb_window_t root, xcb_atom_t pidAtom, Program &program,
             int idleSeconds)
{
    const std::vector<std::string> words = Words(program.command);
    std::vector<char *> argv;
    for (const std::string &word : words)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    for (bool look = true;; look = WindowsChanged(c)) {
        if (look && Mapped(c, root, pidAtom, pid, 2))
            break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before it mapped a window\n", argv[0]);
            return false;
        }
    }
    program.mappedMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    program.cpuMappedMs.push_back(Total(ThreadsOf(pid)).cpuNs / 1e6);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    program.cpuSettledMs.push_back(Total(ThreadsOf(pid)).cpuNs / 1e6);
    program.rssMiB.push_back(StatusKb(pid, "VmRSS:") / 1024.0);

    if (idleSeconds > 0) {
        const auto before = ThreadsOf(pid);
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        const auto after = ThreadsOf(pid);
        long switches = 0;
        long long cpuNs = 0;
        std::string detail;
        for (const auto &[name, use] : after) {
            const auto was = before.find(name);
            const ThreadUse base = was == before.end() ? ThreadUse{} : was->second;
            const long s = use.switches - base.switches;
            const long long ns = use.cpuNs - base.cpuNs;
            switches += s;
            cpuNs += ns;
            if (s || ns)
                detail += " " + name.substr(0, name.find('#')) + "=" + std::to_string(s) + "/" +
                          std::to_string(ns / 1000) + "us";
        }
        std::printf("  idle %d s after start: %ld wake-ups, %.3f ms CPU%s%s\n", idleSeconds,
                    switches, cpuNs / 1e6, detail.empty() ? "" : "; by thread (wake-ups/CPU):",
                    detail.c_str());
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS IDLE_SECONDS PROGRAM [PROGRAM...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<Program> programs;
    for (int i = 3; i < argc; ++i)
        programs.push_back({argv[i], {}, {}, {}, {}});

    // One start of each that is not counted: the files are in the page cache
    // for every counted run alike.
    for (Program &program : programs) {
        Program warmUp{program.command, {}, {}, {}, {}};
        if (!RunOnce(c, root, pidAtom, warmUp, 0))
            return 1;
    }
    // Taking turns, so that a slow stretch of the machine costs them alike.
    for (int run = 0; run < runs; ++run)
        for (Program &program : programs)
            if (!RunOnce(c, root, pidAtom, program, 0))
                return 1;

    const Program &yardstick = programs.front();
    for (const Program &p : programs) {
        std::printf("%s: %d runs, medians: start to mapped %.1f ms (min %.1f, max %.1f); "
                    "CPU by the map %.1f ms, one second later %.1f ms; resident memory %.2f MiB\n",
                    p.command.c_str(), runs, Median(p.mappedMs),
                    *std::min_element(p.mappedMs.begin(), p.mappedMs.end()),
                    *std::max_element(p.mappedMs.begin(), p.mappedMs.end()), Median(p.cpuMappedMs),
                    Median(p.cpuSettledMs), Median(p.rssMiB));
        if (&p != &yardstick) {
            std::printf("  against the first: start to mapped %.2fx, CPU by the map %.2fx, "
                        "CPU one second later %.2fx, resident memory %+.2f MiB\n",
                        Median(p.mappedMs) / Median(yardstick.mappedMs),
                        Median(p.cpuMappedMs) / Median(yardstick.cpuMappedMs),
                        Median(p.cpuSettledMs) / Median(yardstick.cpuSettledMs),
                        Median(p.rssMiB) - Median(yardstick.rssMiB));
            // Each turn's two starts came one after the other, in the same
            // stretch of the machine: the middle of their ratios is steadier
            // on a machine whose speed drifts than the ratio of the middles.
            std::printf("  turn by turn (median of the %d ratios): start to mapped %.2fx, "
                        "CPU by the map %.2fx\n",
                        runs, Median(Ratios(p.mappedMs, yardstick.mappedMs)),
                        Median(Ratios(p.cpuMappedMs, yardstick.cpuMappedMs)));
        }
    }
    if (idleSeconds > 0)
        for (Program &p : programs) {
            std::printf("%s:\n", p.command.c_str());
            Program once{p.command, {}, {}, {}, {}};
            if (!RunOnce(c, root, pidAtom, once, idleSeconds))
                return 1;
        }
    std::fflush(stdout);
    xcb_disconnect(c);
    return 0;
}
