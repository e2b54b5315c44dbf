// log, with its result rounded to a double before anything uses it: linked
// with -Wl,--wrap=log into the stored-log builds of Velmora.mexw32 and of
// its Linux x87 reference, which must then give the same bits. The x87
// unit's log hands back a 64-bit significand, and mingw-w64's and glibc's
// differ there though they round to the same double (compare_golden.py).
extern "C" double __real_log(double x);

extern "C" double __wrap_log(double x) {
  volatile double rounded = __real_log(x);
  return rounded;
}
