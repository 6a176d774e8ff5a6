/*
 * Each round forks a writer, learns through a pipe that its first write is done, kills it after a
 * seeded random delay, and checks what is left.
 */
#include "tests/support/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace testing_support {

bool KillDuringWrites(int rounds, const std::function<void()>& writeOnce,
                      const std::function<void(int)>& check, unsigned seed, unsigned maxDelayMicros) {
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        if (pipe(ready) != 0) return false;
        pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(ready[0]);
            for (bool first = true;; first = false) {
                writeOnce();
                if (first) {
                    // One write is complete; from here on the parent may kill at any moment.
                    char c = 1;
                    (void)!write(ready[1], &c, 1);
                    close(ready[1]);
                }
            }
        }
        // With the parent's write end closed, read returns 0 if the child dies before reporting,
        // instead of blocking forever.
        close(ready[1]);
        char c = 0;
        bool started = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        // By default this waits 0 to 19999 microseconds.
        if (started) usleep(rng() % maxDelayMicros);
        kill(pid, SIGKILL);
        int status = 0;
        // Reaping the child ensures that check never runs beside a live writer.
        waitpid(pid, &status, 0);
        if (!started) return false;
        check(round);
    }
    return true;
}

}  // namespace testing_support
