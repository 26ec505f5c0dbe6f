// The program entry.
#include <cstdio>

int main()
{
    std::puts("Дорвеста 2.0: окна ещё не готовы.");
    return 0;
}
