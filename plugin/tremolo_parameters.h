/* The nine parameters of a Tremolo record, as the preset stores, the
 * settings window, the LV2 ports and the reference host all describe them.
 * Plain C for host authors; C++ gets the same tables as constant expressions.
 *
 *   for (int i = 0; i < TREMOLO_PARAMETER_COUNT; ++i) {
 *       const TremoloParameterInfo* p = &TremoloParameters[i];
 *       const TremoloKindInfo* k = &TremoloKinds[p->kind];
 *       printf("%s (%s): %g to %g %s\n", p->key, p->label,
 *              k->minimum * k->unitScale, k->maximum * k->unitScale, k->unit);
 *   }
 *
 * Values are in the record's units: a share of 0.8 is 80 %, a rate is in Hz,
 * a switch is 0 or 1. A preset store keeps each value as 32 bits in the
 * kind's stored form: the value times storedScale.
 *
 * The tables are compiled into each program that includes this header and
 * never cross the binary interface; later versions add fields only at the
 * end of a struct, so initialisers and reads of the earlier fields stay
 * valid.
 */
#ifndef TREMOLO_PARAMETERS_H
#define TREMOLO_PARAMETERS_H

#ifdef __cplusplus
#define TREMOLO_TABLE_ inline constexpr
#else
#define TREMOLO_TABLE_ static const
#endif

typedef enum TremoloParameterKind {
    TREMOLO_KIND_SHARE,      /* a share of the signal */
    TREMOLO_KIND_FREQUENCY,  /* an oscillator rate, on a logarithmic scale */
    TREMOLO_KIND_SWITCH,     /* off (0) or on (1) */
    TREMOLO_KIND_COUNT
} TremoloParameterKind;

typedef enum TremoloStoredForm {
    TREMOLO_STORED_HUNDREDTHS,  /* the value x 100, truncated toward zero, read back unsigned */
    TREMOLO_STORED_FLAG         /* the integer's own 32 bits */
} TremoloStoredForm;

typedef struct TremoloKindInfo {
    TremoloStoredForm storedForm;
    double minimum;      /* the range the settings window keeps a value in, record units */
    double maximum;
    const char* unit;    /* what a person reads: the value times unitScale, in unit */
    double unitScale;
    double storedScale;  /* the stored integer is the value times storedScale */
} TremoloKindInfo;

/* Indexed by TremoloParameterKind. */
TREMOLO_TABLE_ TremoloKindInfo TremoloKinds[TREMOLO_KIND_COUNT] = {
    {TREMOLO_STORED_HUNDREDTHS, 0.0, 1.0, "%", 100.0, 100.0},
    {TREMOLO_STORED_HUNDREDTHS, 0.1, 100.0, "Hz", 1.0, 100.0},
    {TREMOLO_STORED_FLAG, 0.0, 1.0, "", 1.0, 1.0},
};

typedef enum TremoloParameterScope {
    TREMOLO_SCOPE_SOUND,  /* the output depends on it */
    TREMOLO_SCOPE_WINDOW  /* only the settings window acts on it; the library's sound ignores it */
} TremoloParameterScope;

/* One row per parameter, in the order presets keep them: the key that names
 * it in every store, its kind, its default in stored form, its scope, a
 * label in words and what it does. R(X, ...) hands X the columns it takes. */
#define TREMOLO_PARAMETER_TABLE_(R, X)                                                                       \
    R(X, DryOut, SHARE, 50, SOUND, "Dry level", "Share of the unprocessed input added to the output")          \
    R(X, VolL, SHARE, 80, SOUND, "Left volume", "Level of the modulated signal on the left channel")           \
    R(X, VolR, SHARE, 80, SOUND, "Right volume", "Level of the modulated signal on the right channel")         \
    R(X, LFrec, FREQUENCY, 900, SOUND, "Left rate", "Rate of the left channel's oscillator")                   \
    R(X, RFrec, FREQUENCY, 900, SOUND, "Right rate", "Rate of the right channel's oscillator")                 \
    R(X, InvertL, SWITCH, 0, SOUND, "Invert left", "On: the left channel's output is negated")                 \
    R(X, InvertR, SWITCH, 0, SOUND, "Invert right", "On: the right channel's output is negated")               \
    R(X, DisMain, SWITCH, 0, SOUND, "Mute dry", "On: the unprocessed share is muted, whatever the dry level")  \
    R(X, LockCh, SWITCH, 0, WINDOW, "Link channels",                                                           \
      "On: the settings window keeps the right channel's volume and rate equal to the left's; "               \
      "the sound itself ignores it")

#define TREMOLO_EVERY_COLUMN_(X, key, kind, defaultStored, scope, label, description) \
    X(key, kind, defaultStored, scope, label, description)
#define TREMOLO_WITHOUT_SCOPE_(X, key, kind, defaultStored, scope, label, description) \
    X(key, kind, defaultStored, label, description)

/* X(key, kind, defaultStored, scope, label, description) for each row. */
#define TREMOLO_PARAMETER_COLUMNS(X) TREMOLO_PARAMETER_TABLE_(TREMOLO_EVERY_COLUMN_, X)
/* X(key, kind, defaultStored, label, description): the rows as earlier
 * versions gave them, without the scope. */
#define TREMOLO_PARAMETER_ROWS(X) TREMOLO_PARAMETER_TABLE_(TREMOLO_WITHOUT_SCOPE_, X)

#define TREMOLO_PARAMETER_COUNT 9

typedef struct TremoloParameterInfo {
    const char* key;
    TremoloParameterKind kind;
    unsigned int defaultStored;
    const char* label;
    const char* description;
    TremoloParameterScope scope;
} TremoloParameterInfo;

#define TREMOLO_PARAMETER_INFO_(key, kind, defaultStored, scope, label, description) \
    {#key, TREMOLO_KIND_##kind, defaultStored, label, description, TREMOLO_SCOPE_##scope},

TREMOLO_TABLE_ TremoloParameterInfo TremoloParameters[TREMOLO_PARAMETER_COUNT] = {
    TREMOLO_PARAMETER_COLUMNS(TREMOLO_PARAMETER_INFO_)};

#undef TREMOLO_PARAMETER_INFO_

#endif
