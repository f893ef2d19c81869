// a * b + c with contraction allowed: the compiler makes one FMADD of it,
// which the fused-instruction check must find.
double MultiplyAdd(double a, double b, double c) { return a * b + c; }
