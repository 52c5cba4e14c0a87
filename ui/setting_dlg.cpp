#include "ui/setting_dlg.h"

#include "plugin/host_contract.h"
#include "plugin/relaxed_field.h"
#include "ui/scale_mapping.h"
#include "ui/settings_dialog_layout.h"

namespace tremolo::ui {

using platform::CDataExchange;

struct CSettingDlg::CheckBox {
    int id;
    int CSettingDlg::*member;
    int32_t EffectSettings::*field;
};

namespace {

constexpr CSettingDlg::CheckBox kMute{kMuteBox, &CSettingDlg::m_DisMain, &EffectSettings::DisMain};
constexpr CSettingDlg::CheckBox kInvertL{kInvertLBox, &CSettingDlg::m_InvertL, &EffectSettings::InvertL};
constexpr CSettingDlg::CheckBox kInvertR{kInvertRBox, &CSettingDlg::m_InvertR, &EffectSettings::InvertR};
constexpr CSettingDlg::CheckBox kLock{kLockChBox, &CSettingDlg::m_LockCh, &EffectSettings::LockCh};

// Bound in this order to the member arrays.
constexpr std::array<int, 9> kTextIds{kVolRLabel, kRFrecLabel, kLFrecLabel, kVolLLabel, kRFrecText,
                                      kLFrecText, kVolRText,   kVolLText,   kDryOutText};
constexpr std::array<int, 8> kButtonIds{kBottomFrame, kRightFrame, kLeftFrame, kDryFrame,
                                        kLockChBox,   kInvertRBox, kInvertLBox, kMuteBox};

struct SliderBinding {
    int id;
    platform::CSliderCtrl CSettingDlg::*slider;
};
constexpr std::array<SliderBinding, 5> kSliderObjects{{
    {kVolRSlider, &CSettingDlg::m_VolRSlider},
    {kRFrecSlider, &CSettingDlg::m_RFrecSlider},
    {kLFrecSlider, &CSettingDlg::m_LFrecSlider},
    {kVolLSlider, &CSettingDlg::m_VolLSlider},
    {kDryOutSlider, &CSettingDlg::m_DryOutSlider},
}};

// The value exchange, in its order.
enum class Exchange { Slider, Text, Check };
struct ValueBinding {
    Exchange kind;
    int id;
    int CSettingDlg::*number;
    std::u16string CSettingDlg::*text;
};
constexpr std::array<ValueBinding, 14> kValueBindings{{
    {Exchange::Slider, kDryOutSlider, &CSettingDlg::m_DryOutPos, nullptr},
    {Exchange::Slider, kVolLSlider, &CSettingDlg::m_VolLPos, nullptr},
    {Exchange::Slider, kLFrecSlider, &CSettingDlg::m_LFrecPos, nullptr},
    {Exchange::Text, kDryOutText, nullptr, &CSettingDlg::m_DryOutText},
    {Exchange::Text, kVolLText, nullptr, &CSettingDlg::m_VolLText},
    {Exchange::Text, kLFrecText, nullptr, &CSettingDlg::m_LFrecText},
    {Exchange::Slider, kRFrecSlider, &CSettingDlg::m_RFrecPos, nullptr},
    {Exchange::Text, kRFrecText, nullptr, &CSettingDlg::m_RFrecText},
    {Exchange::Check, kMuteBox, &CSettingDlg::m_DisMain, nullptr},
    {Exchange::Check, kInvertLBox, &CSettingDlg::m_InvertL, nullptr},
    {Exchange::Check, kInvertRBox, &CSettingDlg::m_InvertR, nullptr},
    {Exchange::Check, kLockChBox, &CSettingDlg::m_LockCh, nullptr},
    {Exchange::Slider, kVolRSlider, &CSettingDlg::m_VolRPos, nullptr},
    {Exchange::Text, kVolRText, nullptr, &CSettingDlg::m_VolRText},
}};

// The five continuous parameters, in the order they are written.
enum class Scale { Share, Frequency };
struct ContinuousParameter {
    Scale scale;
    int CSettingDlg::*position;
    std::u16string CSettingDlg::*text;
    double EffectSettings::*field;
};
constexpr std::array<ContinuousParameter, 5> kContinuous{{
    {Scale::Share, &CSettingDlg::m_DryOutPos, &CSettingDlg::m_DryOutText, &EffectSettings::DryOut},
    {Scale::Share, &CSettingDlg::m_VolLPos, &CSettingDlg::m_VolLText, &EffectSettings::VolL},
    {Scale::Share, &CSettingDlg::m_VolRPos, &CSettingDlg::m_VolRText, &EffectSettings::VolR},
    {Scale::Frequency, &CSettingDlg::m_LFrecPos, &CSettingDlg::m_LFrecText, &EffectSettings::LFrec},
    {Scale::Frequency, &CSettingDlg::m_RFrecPos, &CSettingDlg::m_RFrecText, &EffectSettings::RFrec},
}};

double ValueAt(Scale scale, int position) {
    return scale == Scale::Share ? ShareScale::ValueAt(position) : FrequencyScale::ValueAt(position);
}
int PositionOf(Scale scale, double value) {
    return scale == Scale::Share ? ShareScale::PositionOf(value) : FrequencyScale::PositionOf(value);
}
std::u16string TextAt(Scale scale, int position) {
    return scale == Scale::Share ? ShareScale::TextAt(position) : FrequencyScale::TextAt(position);
}

}  // namespace

CSettingDlg::CSettingDlg(HWND parent) : CDialog(kSettingsDialogId, parent) {}

const platform::MessageMap* CSettingDlg::GetMessageMap() const {
    using platform::Command;
    static const std::array entries{
        platform::OnVScrollEntry(platform::Scroll(&CSettingDlg::OnVScroll)),
        platform::OnClickedEntry(kInvertLBox, Command(&CSettingDlg::OnInvertL)),
        platform::OnClickedEntry(kInvertRBox, Command(&CSettingDlg::OnInvertR)),
        platform::OnClickedEntry(kMuteBox, Command(&CSettingDlg::OnDisMain)),
        platform::OnClickedEntry(kLockChBox, Command(&CSettingDlg::OnLockCh)),
        platform::OnDestroyEntry(Command(&CSettingDlg::OnDestroy)),
    };
    static const platform::MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

void CSettingDlg::DoDataExchange(CDataExchange* exchange) {
    for (size_t i = 0; i < kTextIds.size(); ++i) platform::DDX_Control(exchange, kTextIds[i], m_texts[i]);
    for (size_t i = 0; i < kButtonIds.size(); ++i) platform::DDX_Control(exchange, kButtonIds[i], m_buttons[i]);
    for (const SliderBinding& binding : kSliderObjects) platform::DDX_Control(exchange, binding.id, this->*binding.slider);
    for (const ValueBinding& binding : kValueBindings) {
        switch (binding.kind) {
            case Exchange::Slider: platform::DDX_Slider(exchange, binding.id, this->*binding.number); break;
            case Exchange::Text: platform::DDX_Text(exchange, binding.id, this->*binding.text); break;
            case Exchange::Check: platform::DDX_Check(exchange, binding.id, this->*binding.number); break;
        }
    }
}

bool CSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bInitializing = true;
    InitSliders();
    LoadFromSettings();
    UpdateDisplay();
    ApplyToSettings(true);
    m_bInitializing = false;
    return true;
}

void CSettingDlg::InitSliders() {
    for (const SliderRange& range : kSliderRanges) {
        platform::CSliderCtrl slider;
        slider.m_hWnd = platform::DialogItem(GetSafeHwnd(), range.id);
        slider.SetRange(range.minimum, range.maximum, true);
    }
    UpdateData(false);
}

void CSettingDlg::LoadFromSettings() {
    for (const ContinuousParameter& parameter : kContinuous)
        this->*parameter.position = PositionOf(parameter.scale, LoadRelaxed(m_pSettings->*parameter.field));
    for (const CheckBox* box : {&kMute, &kInvertL, &kInvertR, &kLock})
        this->*box->member = LoadRelaxed(m_pSettings->*box->field);
    UpdateData(false);
    OnDisMain();
    OnLockCh();
}

void CSettingDlg::UpdateDisplay() {
    UpdateData(true);
    if (m_LockCh != 0) {
        m_VolRPos = m_VolLPos;
        m_RFrecPos = m_LFrecPos;
    }
    for (const ContinuousParameter& parameter : kContinuous)
        this->*parameter.text = TextAt(parameter.scale, this->*parameter.position);
    UpdateData(false);
}

void CSettingDlg::ApplyToSettings(bool notify) {
    for (const ContinuousParameter& parameter : kContinuous)
        StoreRelaxed(m_pSettings->*parameter.field, ValueAt(parameter.scale, this->*parameter.position));
    if (notify) NotifyHost();
}

// Posted, not sent: the host reads the record when it handles the command,
// after every write of the action.
void CSettingDlg::NotifyHost() {
    if (m_bInitializing) return;
    platform::PostWindowMessage(GetParentHwnd(), TREMOLO_WM_COMMAND, TREMOLO_SETTINGS_CHANGED,
                                reinterpret_cast<intptr_t>(GetSafeHwnd()));
}

// While the thumb is dragged the texts follow it; the record changes when
// the action completes.
void CSettingDlg::OnVScroll(unsigned code, unsigned, HWND) {
    UpdateDisplay();
    if (code == TREMOLO_TB_THUMBPOSITION || code == TREMOLO_TB_ENDTRACK) ApplyToSettings(true);
}

void CSettingDlg::ReadBoxIntoRecord(const CheckBox& box) {
    UpdateData(true);
    StoreRelaxed(m_pSettings->*box.field, static_cast<int32_t>(this->*box.member));
}

void CSettingDlg::OnInvertL() {
    ReadBoxIntoRecord(kInvertL);
    ApplyToSettings(true);
}

void CSettingDlg::OnInvertR() {
    ReadBoxIntoRecord(kInvertR);
    ApplyToSettings(true);
}

void CSettingDlg::OnDisMain() {
    ReadBoxIntoRecord(kMute);
    m_DryOutSlider.EnableWindow(m_DisMain == 0);
    ApplyToSettings(true);
}

void CSettingDlg::OnLockCh() {
    ReadBoxIntoRecord(kLock);
    UpdateDisplay();
    EnableRightChannel(m_LockCh == 0);
    ApplyToSettings(true);
}

void CSettingDlg::EnableRightChannel(bool enable) {
    m_VolRSlider.EnableWindow(enable);
    m_RFrecSlider.EnableWindow(enable);
}

// The object lives exactly as long as its window.
void CSettingDlg::OnDestroy() {
    CDialog::OnDestroy();
    delete this;
}

}  // namespace tremolo::ui
