// Each program's start to its first window on the display: the program is
// started and the time taken until the X server maps its first top-level
// window (a MapNotify on the root window, no polling); then it is ended.
// plintar starts in an empty working folder, so without a device its first
// window is its "connect the device" message box; drevlin shows its main
// window. Each program's floor is its reference program, which builds the
// same window with plain toolkit calls (settings_window_reference for
// plintar, main_window_reference for drevlin); the minimal toolkit dialog
// program, one empty dialog, is measured beside them for comparison.
// Counter cpu_ms: the program's own CPU time (user and system) per start, up
// to its end right after the window came; steadier than the wall time on a
// loaded machine, where the wall time mostly measures the wait for a core.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the first window mapped as a child of the root window, at most
// `timeoutMs`. True when one came.
bool WaitForFirstMap(Display* display, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        poll(&waiting, 1, static_cast<int>(left));
    }
}

pid_t Start(const char* program, const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Ends the program; returns the CPU time it used, in seconds.
double Stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void StartToWindow(benchmark::State& state, const char* program) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return state.SkipWithError("no display (run under xvfb-run)");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    char folderTemplate[] = "/tmp/start-bench-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    double cpuSeconds = 0;
    for (auto _ : state) {
        XSync(display, True);  // drop what earlier runs left
        const Clock::time_point start = Clock::now();
        const pid_t pid = Start(program, folder);
        const bool mapped = WaitForFirstMap(display, 10000);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpuSeconds += Stop(pid);
        if (!mapped) {
            state.SkipWithError("no window within 10 s");
            break;
        }
    }
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = cpuSeconds / static_cast<double>(state.iterations()) * 1e3;
    XCloseDisplay(display);
    std::string remove = "rm -rf '" + folder + "'";
    if (system(remove.c_str()) != 0) state.SkipWithError("cannot remove the working folder");
}

void BM_StartToWindow_MinimalDialog(benchmark::State& state) {
    StartToWindow(state, MINIMAL_DIALOG_PATH);
}
void BM_StartToWindow_SettingsWindowReference(benchmark::State& state) {
    StartToWindow(state, SETTINGS_WINDOW_REFERENCE_PATH);
}
void BM_StartToWindow_MainWindowReference(benchmark::State& state) {
    StartToWindow(state, MAIN_WINDOW_REFERENCE_PATH);
}
void BM_StartToWindow_Plintar(benchmark::State& state) {
    StartToWindow(state, PLINTAR_PATH);
}
void BM_StartToWindow_Drevlin(benchmark::State& state) {
    StartToWindow(state, DREVLIN_PATH);
}

BENCHMARK(BM_StartToWindow_MinimalDialog)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToWindow_SettingsWindowReference)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToWindow_MainWindowReference)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToWindow_Plintar)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToWindow_Drevlin)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
