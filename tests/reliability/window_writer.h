// A writer that changes the parameters as a user does: through a settings
// window on the record, with the messages of slider moves (completed or
// still being dragged) and box clicks.
#pragma once

#include <memory>

#include "tests/reliability/parameter_writer.h"
#include "tests/ui/host_windows.h"

class SettingsWindowWriter : public ParameterWriterKind {
public:
    explicit SettingsWindowWriter(EffectSettings& record);
    ~SettingsWindowWriter() override;
    void WriteOne(std::mt19937_64& random) override;
    // The window keeps every share within 0..1.
    WrittenBounds Bounds() const override { return {1.0, 1.0}; }

private:
    std::unique_ptr<HostFrame> frame_;
    HWND window_ = nullptr;
};
