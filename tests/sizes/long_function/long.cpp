// A member function one line over the limit the test sets (9).
namespace fixture {

class Counter {
public:
    int Count(int n) {
        int total = 0;
        for (int i = 0; i < n; ++i) {
            total += i;
        }
        total *= 2;
        total += 1;
        total -= 3;
        return total;
    }
};

}  // namespace fixture
