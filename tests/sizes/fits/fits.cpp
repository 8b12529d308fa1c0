// Everything at its limit (9 lines a function, 30 a file), a lambda and an if
// included, and one function named in the allowances.
#include <vector>

namespace fixture {

int Nine(int n) {
    auto twice = [&](int x) { return 2 * x; };
    std::vector<int> v = {
        n,
    };
    if (n > 0) {
    }
    return twice(n) + v[0];
}

template <class T>
T Allowed(T a,
          T b) {
    T c = a;
    c += b;
    c += b;
    c += b;
    c += b;
    c += b;
    return c;
}

}  // namespace fixture
