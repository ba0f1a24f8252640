#include "frame/progress.h"

#include <cmath>

namespace lumo::frame {

int StepSize(int n)
{
    if (n <= 100) return 1;
    double q = n <= 1000 ? n / 10.0 : n / 100.0;
    return static_cast<int>(std::nearbyint(q));  // default rounding mode: halves to even
}

}  // namespace lumo::frame
