// The settings window: shows one record on five sliders and four check
// boxes and writes every change the user makes straight back into it,
// while the audio thread may be reading it.
#pragma once

#include <array>
#include <string>

#include "ui/dialog.h"
#include "plugin/effect_settings.h"

namespace tremolo::ui {

class CSettingDlg : public platform::CDialog {
public:
    explicit CSettingDlg(HWND parent);
    ~CSettingDlg() override = default;

    void SetSettings(EffectSettings* settings) { m_pSettings = settings; }

    const platform::MessageMap* GetMessageMap() const override;
    void DoDataExchange(platform::CDataExchange* exchange) override;
    bool OnInitDialog() override;

    void InitSliders();
    void LoadFromSettings();
    void UpdateDisplay();
    void ApplyToSettings(bool notify);
    void NotifyHost();

    void OnVScroll(unsigned code, unsigned position, HWND slider);
    void OnInvertL();
    void OnInvertR();
    void OnDisMain();
    void OnLockCh();
    void OnDestroy();

    struct CheckBox;

private:
    void ReadBoxIntoRecord(const CheckBox& box);
    void EnableRightChannel(bool enable);

public:  // bound to the controls by the tables of setting_dlg.cpp
    bool m_bInitializing = false;
    EffectSettings* m_pSettings = nullptr;

    std::array<platform::CStatic, 9> m_texts;    // labels and value texts
    std::array<platform::CButton, 8> m_buttons;  // frames and boxes
    platform::CSliderCtrl m_VolRSlider;
    platform::CSliderCtrl m_RFrecSlider;
    platform::CSliderCtrl m_LFrecSlider;
    platform::CSliderCtrl m_VolLSlider;
    platform::CSliderCtrl m_DryOutSlider;

    int m_DryOutPos = 0;
    int m_VolLPos = 0;
    int m_LFrecPos = 0;
    std::u16string m_DryOutText;
    std::u16string m_VolLText;
    std::u16string m_LFrecText;
    int m_RFrecPos = 0;
    std::u16string m_RFrecText;
    int m_DisMain = 0;
    int m_InvertL = 0;
    int m_InvertR = 0;
    int m_LockCh = 0;
    int m_VolRPos = 0;
    std::u16string m_VolRText;
};

}  // namespace tremolo::ui
