// The home may turn rates into fractions.
double Fraccion(double ptjeIva) { return ptjeIva / 100; }
