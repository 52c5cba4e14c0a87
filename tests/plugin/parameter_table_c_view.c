/* The published parameter table compiled as C, as a host author's program
 * would compile it. */
#include "plugin/tremolo_parameters.h"

const TremoloParameterInfo* ParametersSeenFromC(void) { return TremoloParameters; }
const TremoloKindInfo* KindsSeenFromC(void) { return TremoloKinds; }
