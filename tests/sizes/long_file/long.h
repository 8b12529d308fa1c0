// A file one line over the limit the test sets (12).
#pragma once
inline int f0() { return 0; }
inline int f1() { return 1; }
inline int f2() { return 2; }
inline int f3() { return 3; }
inline int f4() { return 4; }
inline int f5() { return 5; }
inline int f6() { return 6; }
inline int f7() { return 7; }
inline int f8() { return 8; }
inline int f9() { return 9; }
inline int f10() { return 10; }
