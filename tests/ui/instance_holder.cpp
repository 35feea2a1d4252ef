// Holds the single-copy lock in the directory given as its argument, says
// "held" and waits to be killed. Exits 1 with "busy" if another holds it.

#include "singleinstance.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: instance_holder <lock directory>\n");
        return 2;
    }
    dayglass::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.tryAcquire() || !instance.isHeld()) {
        std::printf("busy\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
