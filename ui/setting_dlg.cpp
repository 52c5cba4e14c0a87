#include "ui/setting_dlg.h"

#include <utility>

#include "plugin/host_contract.h"
#include "plugin/relaxed_field.h"
#include "ui/scale_mapping.h"
#include "ui/settings_dialog_layout.h"

namespace tremolo::ui {

namespace {

// The lock is the table's parameter of the window alone: while it is on,
// the right channel's sliders follow the left's.
constexpr std::size_t kLinkRow = [] {
    std::size_t row = 0;
    while (row < kParameterCount && !kParameterTable[row].windowOnly()) ++row;
    return row;
}();
static_assert(kLinkRow < kParameterCount && !ShownOnSlider(kParameterTable[kLinkRow]));

struct LinkedRows {
    std::size_t follower, leader;
};
constexpr LinkedRows kLinkedRows[] = {{RowOf(&EffectSettings::VolR), RowOf(&EffectSettings::VolL)},
                                      {RowOf(&EffectSettings::RFrec), RowOf(&EffectSettings::LFrec)}};

// Mute dry: its box disables the dry share's slider, whose value it keeps.
constexpr std::size_t kMuteRow = RowOf(&EffectSettings::DisMain);
constexpr std::size_t kDryRow = RowOf(&EffectSettings::DryOut);

constexpr TremoloParameterKind KindOf(std::size_t row) { return kParameterTable[row].info->kind; }

// The rows shown on boxes, in the table's order.
constexpr std::size_t kBoxCount = kParameterCount - kSliderCount;
constexpr std::array<std::size_t, kBoxCount> kBoxRows = [] {
    std::array<std::size_t, kBoxCount> rows{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < kParameterCount; ++i)
        if (!ShownOnSlider(kParameterTable[i])) rows[next++] = i;
    return rows;
}();

template <std::size_t... I>
std::array<MessageMapEntry, 2 + sizeof...(I)> MessageEntries(std::index_sequence<I...>) {
    return {
        OnVScrollEntry(Scroll(&CSettingDlg::OnVScroll)),
        OnClickedEntry(kParameterControls[kBoxRows[I]].control,
                       Command(&CSettingDlg::OnBox<kBoxRows[I]>))...,
        OnDestroyEntry(Command(&CSettingDlg::OnDestroy)),
    };
}

}  // namespace

CSettingDlg::CSettingDlg(HWND parent) : CDialog(kSettingsDialogId, parent) {}

const MessageMap* CSettingDlg::GetMessageMap() const {
    static const auto entries = MessageEntries(std::make_index_sequence<kBoxCount>{});
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

void CSettingDlg::DoDataExchange(CDataExchange* exchange) {
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterControls& controls = kParameterControls[i];
        DDX_Control(exchange, controls.control, m_controls[i]);
        if (ShownOnSlider(kParameterTable[i])) {
            DDX_Slider(exchange, controls.control, m_values[i]);
            DDX_Text(exchange, controls.valueText, m_valueTexts[i]);
        } else {
            DDX_Check(exchange, controls.control, m_values[i]);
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
        CSliderCtrl slider;
        slider.m_hWnd = platform::DialogItem(GetSafeHwnd(), range.id);
        slider.SetRange(range.minimum, range.maximum, true);
    }
    UpdateData(false);
}

void CSettingDlg::LoadFromSettings() {
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterDescriptor& p = kParameterTable[i];
        m_values[i] = ShownOnSlider(p) ? PositionOf(KindOf(i), LoadRelaxed(m_pSettings->*p.realField))
                                       : LoadRelaxed(m_pSettings->*p.flagField);
    }
    UpdateData(false);
    OnBoxClicked(kMuteRow);
    OnBoxClicked(kLinkRow);
}

void CSettingDlg::UpdateDisplay() {
    UpdateData(true);
    if (m_values[kLinkRow] != 0)
        for (const LinkedRows& rows : kLinkedRows) m_values[rows.follower] = m_values[rows.leader];
    for (std::size_t i = 0; i < kParameterCount; ++i)
        if (ShownOnSlider(kParameterTable[i])) m_valueTexts[i] = TextAt(KindOf(i), m_values[i]);
    UpdateData(false);
}

void CSettingDlg::ApplyToSettings(bool notify) {
    for (std::size_t i = 0; i < kParameterCount; ++i)
        if (ShownOnSlider(kParameterTable[i]))
            StoreRelaxed(m_pSettings->*kParameterTable[i].realField, ValueAt(KindOf(i), m_values[i]));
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

void CSettingDlg::ReadBoxIntoRecord(std::size_t row) {
    UpdateData(true);
    StoreRelaxed(m_pSettings->*kParameterTable[row].flagField, static_cast<int32_t>(m_values[row]));
}

void CSettingDlg::OnBoxClicked(std::size_t row) {
    ReadBoxIntoRecord(row);
    if (row == kMuteRow) EnableDrySlider();
    if (row == kLinkRow) {
        UpdateDisplay();
        EnableRightChannel();
    }
    ApplyToSettings(true);
}

void CSettingDlg::EnableDrySlider() { m_controls[kDryRow].EnableWindow(m_values[kMuteRow] == 0); }

void CSettingDlg::EnableRightChannel() {
    for (const LinkedRows& rows : kLinkedRows) m_controls[rows.follower].EnableWindow(m_values[kLinkRow] == 0);
}

// The object lives exactly as long as its window.
void CSettingDlg::OnDestroy() {
    CDialog::OnDestroy();
    delete this;
}

}  // namespace tremolo::ui
