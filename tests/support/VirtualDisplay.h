#pragma once

#include <unistd.h>

#include <atomic>
#include <string>

// The start of a command that runs a program under a virtual display of its own, with software GL. Test programs
// run side by side (ctest -j), so each picks its display number from its process id and the displays it asked for
// before: with xvfb-run's plain -a every one of them tries the same first number at the same moment, and those that
// lose that race fail to start.
//
// In the sanitizer build the program drawn this way skips only the leak check at its exit: the software GL driver's
// worker threads are still being torn down then, and the leak checker's pause of every thread now and then crashes on
// one of them ("Tracer caught signal 11"), failing a picture that was drawn right. Address and undefined-behaviour
// checks still run in it, and the same code runs leak-checked in the headless tests.
inline std::string underVirtualDisplay(int width = 1280, int height = 720)
{
    static std::atomic<int> asked{0};
    const int number = 200 + (static_cast<int>(::getpid()) * 7 + asked++ * 3) % 30000;
    return "xvfb-run -a -n " + std::to_string(number) + " -s '-screen 0 " + std::to_string(width) + "x" +
           std::to_string(height) + "x24' env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" ";
}
