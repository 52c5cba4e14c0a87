// The settings window: shows one record on five sliders and four check
// boxes and writes every change the user makes straight back into it,
// while the audio thread may be reading it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "ui/dialog.h"
#include "plugin/effect_settings.h"

namespace tremolo::ui {

class CSettingDlg : public CDialog {
public:
    explicit CSettingDlg(HWND parent);
    ~CSettingDlg() override = default;

    void SetSettings(EffectSettings* settings) { m_pSettings = settings; }

    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;

    void InitSliders();
    void LoadFromSettings();
    void UpdateDisplay();
    void ApplyToSettings(bool notify);
    void NotifyHost();

    void OnVScroll(unsigned code, unsigned position, HWND slider);
    // A click on the box of the parameter table's row kRow.
    template <std::size_t kRow>
    void OnBox() {
        OnBoxClicked(kRow);
    }
    void OnDestroy();

private:
    void OnBoxClicked(std::size_t row);
    void ReadBoxIntoRecord(std::size_t row);
    void EnableDrySlider();
    void EnableRightChannel();

public:  // bound to the controls by the parameter table's rows
    bool m_bInitializing = false;
    EffectSettings* m_pSettings = nullptr;

    // In the parameter table's order: each parameter's slider or box, its
    // position or state, and a slider's value text.
    std::array<CWnd, kParameterCount> m_controls;
    std::array<int, kParameterCount> m_values{};
    std::array<std::u16string, kParameterCount> m_valueTexts;
};

}  // namespace tremolo::ui
