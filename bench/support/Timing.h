#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

// What every benchmark measures with: the wall clock, medians, and two ways
// of doing the same work run in turn so that the machine's noise hits both.
namespace bench {

// Milliseconds on a steady clock.
inline double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread, in milliseconds: on a shared machine
// the wall clock mostly measures the other processes.
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Runs a and b alternately n times (A, B, A, B...); the medians of their
// times in milliseconds.
inline std::pair<double, double> interleaved(int n, const std::function<void()>& a, const std::function<void()>& b)
{
    std::vector<double> ta, tb;
    for (int i = 0; i < n; ++i) {
        double t0 = nowMs();
        a();
        ta.push_back(nowMs() - t0);
        t0 = nowMs();
        b();
        tb.push_back(nowMs() - t0);
    }
    return { median(ta), median(tb) };
}

} // namespace bench
