// Placeholder runner until the app shell lands.
#include <cstdio>

int main() {
    std::puts("thisgame");
    return 0;
}
