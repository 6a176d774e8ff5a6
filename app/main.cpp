// The game's executable.
#include <cstdio>

int main() {
    std::puts("minecastle: nothing to run yet");
    return 0;
}
