// The natural logarithm from IEEE basic operations only, so that weights are
// bit for bit the same with every C library (glibc, MinGW's msvcrt).
#ifndef KELVO_OVERVIEW_PORTABLELOG_H_
#define KELVO_OVERVIEW_PORTABLELOG_H_

namespace kelvo_overview {

// ln(x) for x > 0, within a few units in the last place; 0 for x <= 0.
double PortableLog(double x);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_PORTABLELOG_H_
