/* The published parameter table compiled as C, as a host author's program
 * would compile it. */
#include "plugin/tremolo_parameters.h"

const TremoloParameterInfo* ParametersSeenFromC(void) { return TremoloParameters; }
const TremoloKindInfo* KindsSeenFromC(void) { return TremoloKinds; }

/* The rows as a host author's table of its own makes them, with the five
 * columns of earlier versions and with every column. */
#define KEY_OF_ROW(key, kind, defaultStored, label, description) #key,
#define SCOPE_OF_ROW(key, kind, defaultStored, scope, label, description) TREMOLO_SCOPE_##scope,
static const char* const kKeysOfRows[] = {TREMOLO_PARAMETER_ROWS(KEY_OF_ROW)};
static const TremoloParameterScope kScopesOfRows[] = {TREMOLO_PARAMETER_COLUMNS(SCOPE_OF_ROW)};

const char* KeyOfRowSeenFromC(int row) { return kKeysOfRows[row]; }
int ScopeOfRowSeenFromC(int row) { return kScopesOfRows[row]; }
