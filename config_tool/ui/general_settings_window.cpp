// The settings dialog: how it is built, what its controls do, the start-up's
// wait for a device, and the event table. The Save button is in
// general_settings_save.cpp.

#include "general_settings_window.h"

#include "general_settings_controls.h"

#include "gui/accessible_name.h"
#include "logic/download_settings.h"
#include "logic/naming_presets.h"
#include "logic/save_decision.h"
#include "platform/drive_scan.h"

#include <wx/aboutdlg.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// ---- Construction and layout.

wxIMPLEMENT_DYNAMIC_CLASS(GeneralSettingsWindow, wxDialog);

// First half of the two-step creation: it ties the object to the process-wide state and clears the
// control pointers, but no window exists until Create is called. This path does not wait for a
// device.
GeneralSettingsWindow::GeneralSettingsWindow() : m_state(&ProcessState()) {
    Init();
}

// m_state is set in the initialiser list because Create reaches CreateControls, which reads and
// fills the state through State(). The wait for a device comes after Create, when the controls
// exist and the settings have been loaded.
GeneralSettingsWindow::GeneralSettingsWindow(wxWindow* parent, wxWindowID id, const wxString& caption,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             PlintarState& state)
    : m_state(&state) {
    Create(parent, id, caption, pos, size, style);
    WaitForDevice();
}

bool GeneralSettingsWindow::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style) {
    // Needed for the constructor that takes a parent, which does not call Init itself; after the
    // default constructor it merely repeats. It must stay ahead of CreateControls, or it would
    // wipe the pointers stored there.
    Init();
    // Skipped command events reach wxDialog's own handling, and no further.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    // CreateControls makes children of this dialog, so the dialog window has to exist first.
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // The fitted size becomes the dialog's size and minimum size.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    // Centring depends on the dialog's size, so it follows the fitting above.
    Centre(wxBOTH);
    ShowSettings();
    return true;
}

// The header gives these pointers no initial value, so without this they would be indeterminate
// until CreateControls assigns them. They own nothing: the parent windows delete the controls. A
// control added to the class needs its line here too.
void GeneralSettingsWindow::Init() {
    m_allCheck = nullptr;
    m_overviewCheck = nullptr;
    m_activitiesCheck = nullptr;
    m_eventsCheck = nullptr;
    m_speedCheck = nullptr;
    m_technicalCheck = nullptr;
    m_cardCheck = nullptr;
    m_rangeBox = nullptr;
    m_fromLastRadio = nullptr;
    m_periodRadio = nullptr;
    m_fromDate = nullptr;
    m_toDate = nullptr;
    m_daysRadio = nullptr;
    m_daysSpin = nullptr;
    m_allActivitiesRadio = nullptr;
    m_cardNameText = nullptr;
    m_vehicleNameText = nullptr;
    m_countryChoice = nullptr;
    m_extensionChoice = nullptr;
}

namespace {

// One row of the "Download from VU" box: a check box alone in a row sizer.
wxCheckBox* AddCheckRow(wxWindow* parent, wxSizer* box, wxWindowID id, const wxString& label, long style,
                        int leftRightBorder) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND | wxALL, 5);
    auto* check = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, style,
                                 wxDefaultValidator, "check");
    // This border comes on top of the row's own 5: "All" starts 5 + 5 = 10 pixels inside the box,
    // an item with a border of 20 starts at 5 + 20 = 25, so the items are set in by 15.
    row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, leftRightBorder);
    check->SetValue(true);
    return check;
}

// A vertical block of the range box: a radio button, under it its inputs.
wxBoxSizer* AddRangeBlock(wxSizer* rangeBox) {
    auto* block = new wxBoxSizer(wxVERTICAL);
    // There is no top border, as the bottom border of whatever stands above already gives the gap;
    // with one, stacked blocks would be 10 apart instead of 5.
    rangeBox->Add(block, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return block;
}

wxRadioButton* AddRangeRadio(wxWindow* parent, wxSizer* block, wxWindowID id, const wxString& label,
                             const wxString& tooltip) {
    // Without wxRB_GROUP the button joins the group of the radio buttons created before it on the
    // same parent, so the choice stays exclusive although each button sits in a sizer of its own.
    auto* radio = new wxRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "radioButton");
    radio->SetValue(false);
    radio->SetToolTip(tooltip);
    block->Add(radio, 0, wxEXPAND | wxRIGHT, 5);
    return radio;
}

// A right-aligned row "label: input" inside a range block's input column;
// `text` is set to the row's label.
wxBoxSizer* AddInputRow(wxWindow* parent, wxSizer* column, const wxString& label, wxStaticText*& text) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Right alignment keeps the inputs flush with the column's edge however long the translated
    // labels are; proportion 1 shares spare height among the rows.
    column->Add(row, 1, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 5);
    text = new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                            "staticText");
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return row;
}

wxDatePickerCtrl* AddDateRow(wxWindow* parent, wxSizer* column, const wxString& label, wxWindowID id) {
    wxStaticText* text = nullptr;
    wxBoxSizer* row = AddInputRow(parent, column, label, text);
    // wxDP_ALLOWNONE is what lets the picker hold no date, so the clearing below depends on it.
    // FromDIP scales the width to the display, for example 85 to 170 at 200 % on Windows, and
    // leaves the -1 height as "default".
    auto* picker = new wxDatePickerCtrl(parent, id, wxInvalidDateTime, wxDefaultPosition,
                                        parent->FromDIP(wxSize(85, -1)), wxDP_DROPDOWN | wxDP_ALLOWNONE,
                                        wxDefaultValidator, "datectrl");
    // Created without a date the GTK picker shows today: clear it explicitly.
    picker->SetValue(wxInvalidDateTime);
    WidenToBestWidth(picker);
    SetAccessibleLabel(picker, text);
    row->Add(picker, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // Starts disabled to match the period radio button, which AddRangeRadio leaves unselected.
    picker->Disable();
    return picker;
}

wxTextCtrl* AddTemplateField(wxWindow* parent, wxSizer* column, const wxString& label, wxWindowID id,
                             const wxString& initial) {
    auto* labelText =
        new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    column->Add(labelText, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* text = new wxTextCtrl(parent, id, initial, wxDefaultPosition, parent->FromDIP(wxSize(200, -1)), 0,
                                wxDefaultValidator, "text");
    SetAccessibleLabel(text, labelText);
    // The limit works on key presses and pastes only. Text set by the program, as at the end of
    // CreateControls, is not shortened by it.
    LimitTypedLength(text, NAME_TEMPLATE_MAX);
    column->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return text;
}

wxButton* NewButton(wxWindow* parent, wxWindowID id, const wxString& label) {
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
}

}  // namespace

// Builds the two notebook pages and the button row, then loads the settings into the state and
// puts the stored name templates into their fields. Needs an existing dialog window and a set
// m_state. Controls are created in the order the Tab key visits them, so moving a block changes
// keyboard navigation as well as layout.
void GeneralSettingsWindow::CreateControls() {
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);

    auto* notebook =
        new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxBK_TOP, "notebook");

    // First page: what to download, and which activity days.
    auto* downloadPage =
        new wxPanel(notebook, ID_DOWNLOAD_PAGE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* downloadSizer = new wxBoxSizer(wxHORIZONTAL);
    downloadPage->SetSizer(downloadSizer);

    // The box is a sibling of the check boxes, not their parent, and is created before them so
    // that it lies behind them.
    auto* vuBox = new wxStaticBox(downloadPage, wxID_ANY, _("Download from VU"), wxDefaultPosition,
                                  wxDefaultSize, 0, "groupBox");
    auto* vuSizer = new wxStaticBoxSizer(vuBox, wxVERTICAL);
    downloadSizer->Add(vuSizer, 1, wxEXPAND | wxALL, 5);

    // wxCHK_3STATE lets the program show the box as undetermined, while a user's click only
    // switches between checked and unchecked, since wxCHK_ALLOW_3RD_STATE_FOR_USER is not given.
    m_allCheck = AddCheckRow(downloadPage, vuSizer, ID_ALL_CHECK, _("All"), wxCHK_3STATE, 5);
    // The larger left border sets the item boxes in under "All".
    m_overviewCheck = AddCheckRow(downloadPage, vuSizer, ID_OVERVIEW_CHECK, _("Overview data"), 0, 20);
    m_overviewCheck->Disable();  // for good: overview data is always fetched
    m_activitiesCheck = AddCheckRow(downloadPage, vuSizer, ID_ACTIVITIES_CHECK, _("Activities"), 0, 20);
    m_eventsCheck = AddCheckRow(downloadPage, vuSizer, ID_EVENTS_CHECK, _("Events and faults"), 0, 20);
    m_speedCheck = AddCheckRow(downloadPage, vuSizer, ID_SPEED_CHECK, _("Detailed speed"), 0, 20);
    m_technicalCheck = AddCheckRow(downloadPage, vuSizer, ID_TECHNICAL_CHECK, _("Technical data"), 0, 20);
    m_cardCheck = AddCheckRow(downloadPage, vuSizer, ID_CARD_CHECK, _("Card download"), 0, 20);
    // The only item here with a proportion, so it takes all the spare height and keeps the check
    // boxes together at the top.
    vuSizer->Add(5, 5, 2, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_rangeBox = new wxStaticBox(downloadPage, wxID_ANY, _("Activities to download"), wxDefaultPosition,
                                 wxDefaultSize, 0, "groupBox");
    auto* rangeSizer = new wxStaticBoxSizer(m_rangeBox, wxVERTICAL);
    downloadSizer->Add(rangeSizer, 1, wxEXPAND | wxALL, 5);

    // First radio button on the page, so it opens the group that the three made by AddRangeRadio
    // join. It is also the one selected at the start.
    m_fromLastRadio =
        new wxRadioButton(downloadPage, ID_FROM_LAST_RADIO, _("From last download"), wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    m_fromLastRadio->SetValue(true);
    m_fromLastRadio->SetToolTip(_("Downloads activities from VU from the last download date recorded"));
    rangeSizer->Add(m_fromLastRadio, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* periodBlock = AddRangeBlock(rangeSizer);
    m_periodRadio = AddRangeRadio(downloadPage, periodBlock, ID_PERIOD_RADIO, _("Download period"),
                                  _("Download activities from certain period"));
    auto* dateColumn = new wxBoxSizer(wxVERTICAL);
    periodBlock->Add(dateColumn, 1, wxEXPAND | wxALL, 5);
    // The date handlers tell the pickers apart by id: ID_FROM_DATE means this one, and any other
    // id is taken as the "To" picker.
    m_fromDate = AddDateRow(downloadPage, dateColumn, _("From:"), ID_FROM_DATE);
    m_toDate = AddDateRow(downloadPage, dateColumn, _("To:"), ID_TO_DATE);

    wxBoxSizer* daysBlock = AddRangeBlock(rangeSizer);
    m_daysRadio = AddRangeRadio(downloadPage, daysBlock, ID_DAYS_RADIO, _("Download number of days"),
                                _("Download activitiesfor certain number of days"));
    auto* daysColumn = new wxBoxSizer(wxVERTICAL);
    daysBlock->Add(daysColumn, 1, wxEXPAND | wxALL, 5);
    wxStaticText* daysLabel = nullptr;
    wxBoxSizer* daysRow = AddInputRow(downloadPage, daysColumn, _("Days:"), daysLabel);
    // The text "7" and the numeric start value 7 must agree; the range is 1 to 250 days.
    m_daysSpin =
        new wxSpinCtrl(downloadPage, ID_DAYS_SPIN, "7", wxDefaultPosition,
                       downloadPage->FromDIP(wxSize(65, -1)), wxSP_ARROW_KEYS, 1, 250, 7, "wxSpinCtrl");
    WidenToBestWidth(m_daysSpin);
    SetAccessibleLabel(m_daysSpin, daysLabel);
    daysRow->Add(m_daysSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxBoxSizer* allBlock = AddRangeBlock(rangeSizer);
    m_allActivitiesRadio = AddRangeRadio(downloadPage, allBlock, ID_ALL_ACTIVITIES_RADIO, _("All"),
                                         _("Download all activities from VU"));
    rangeSizer->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // The first page added is the one shown when the dialog opens, so the order of the AddPage
    // calls matters.
    notebook->AddPage(downloadPage, _("Quenta/Digital tachograph settings"));

    // Second page: how the device names its files.
    auto* namingPage =
        new wxPanel(notebook, ID_NAMING_PAGE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* namingSizer = new wxBoxSizer(wxVERTICAL);
    namingPage->SetSizer(namingSizer);

    auto* namingRow = new wxBoxSizer(wxHORIZONTAL);
    namingSizer->Add(namingRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* templateColumn = new wxBoxSizer(wxVERTICAL);
    namingRow->Add(templateColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The initial texts stand only until the loaded settings replace them at the end of this
    // method. By the letter key below, "cr_dt" names country code and registration number, then
    // date and time of download.
    m_cardNameText = AddTemplateField(namingPage, templateColumn, _("File naming format for card:"),
                                      ID_CARD_NAME_TEXT, _("cn_f_s_dr.DDD"));
    m_vehicleNameText = AddTemplateField(namingPage, templateColumn, _("File naming format for vehicle:"),
                                         ID_VEHICLE_NAME_TEXT, _("cr_dt.DDD"));

    auto* letterKey =
        new wxStaticText(namingPage, wxID_STATIC,
                         _("t - time of download\nd - date of download\nc - country code\n"
                           "v - vehicle identification number\nr - vehicle registration number\n"
                           "f - firstname of cardowner\ns - surname of cardowner\n"
                           "n - number of card\ni - index of card"),
                         wxDefaultPosition, wxDefaultSize, 0, "staticText");
    namingRow->Add(letterKey, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    DetachAccessibleLabel(letterKey);  // a key to the letters, not the country choice's label

    const wxString countries[] = {_("Custom"), _("France"), _("Spain")};
    // The control copies the strings, so the local array may go out of scope. WXSIZEOF takes the
    // count from the array, so a new entry needs no other change here.
    m_countryChoice = new wxChoice(namingPage, ID_COUNTRY_CHOICE, wxDefaultPosition, wxDefaultSize,
                                   WXSIZEOF(countries), countries, 0, wxDefaultValidator, "choice");
    // Looks the entry up by the same translated text that filled the list, so it matches in
    // whatever language is loaded.
    m_countryChoice->SetStringSelection(_("Custom"));
    namingRow->Add(m_countryChoice, 0, wxALL, 5);

    auto* extensionRow = new wxBoxSizer(wxHORIZONTAL);
    namingSizer->Add(extensionRow, 0, wxALL, 5);
    auto* extensionLabel = new wxStaticText(namingPage, wxID_STATIC, _("File extension format:"),
                                            wxDefaultPosition, wxDefaultSize, 0, "staticText");
    extensionRow->Add(extensionLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString extensions[] = {_("DDD"), _("ESM"), _("A1B"), _("DTC"), _("DTG")};
    m_extensionChoice = new wxChoice(namingPage, ID_EXTENSION_CHOICE, wxDefaultPosition, wxDefaultSize,
                                     WXSIZEOF(extensions), extensions, 0, wxDefaultValidator, "choice");
    m_extensionChoice->SetStringSelection(_("DDD"));
    extensionRow->Add(m_extensionChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    SetAccessibleLabel(m_extensionChoice, extensionLabel);

    notebook->AddPage(namingPage, _("File naming"));

    // Below the notebook: a gap, a line and the buttons.
    mainSizer->Add(notebook, 1, wxEXPAND | wxALL, 5);
    // An empty sizer has no size of its own; its borders alone make a gap of 5 + 5 = 10 pixels.
    mainSizer->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxEXPAND | wxALL, 5);
    mainSizer->Add(
        new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"),
        0, wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(buttonRow, 0, wxEXPAND | wxALL, 5);
    buttonRow->Add(NewButton(this, ID_ABOUT_BUTTON, _("About")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttonRow->Add(NewButton(this, ID_DEFAULT_BUTTON, _("Default")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Takes the row's spare width, which pushes Save and Cancel to the right edge while About and
    // Default stay on the left.
    buttonRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* stdButtons = new wxStdDialogButtonSizer;
    buttonRow->Add(stdButtons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* save = NewButton(this, wxID_OK, _("&Save"));
    // Makes Enter press Save.
    save->SetDefault();
    stdButtons->AddButton(save);
    // The standard id also lets Escape and the close box act as this button.
    stdButtons->AddButton(NewButton(this, wxID_CANCEL, _("&Cancel")));
    // AddButton only notes each button by its id; Realize places them in the platform's usual
    // order, so it must follow the last AddButton.
    stdButtons->Realize();

    PlintarState& state = State();
    // An empty settingsReadName falls back to SettingsFileReadName() for this call; the expression
    // does not store that name in the state. A state with a name already set is read from there
    // instead. systemLanguage has to be filled in beforehand, as OnInit does before it creates the
    // dialog.
    LoadSettings(state.settings, state.systemLanguage,
                 state.settingsReadName.empty() ? SettingsFileReadName() : state.settingsReadName);
    m_cardNameText->SetValue(state.settings.fileNameC);
    m_vehicleNameText->SetValue(state.settings.fileNameV);
}

// ---- The settings shown, and how the controls act on each other.

namespace {
// The picker shows the calendar day of the local time it holds: local
// midnight of the stored day is that day in every time zone.
void ShowDate(wxDatePickerCtrl* picker, const std::optional<CalendarDate>& date) {
    if (!date) return;
    picker->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date->day),
                                static_cast<wxDateTime::Month>(date->month - 1), date->year));
}
}  // namespace

wxCheckBox* GeneralSettingsWindow::SwitchCheck(bool DownloadSwitches::*member) const {
    struct SwitchCheckRow {
        bool DownloadSwitches::*member;
        wxCheckBox* GeneralSettingsWindow::*check;
    };
    static constexpr SwitchCheckRow CHECKS[] = {
        {&DownloadSwitches::Overview, &GeneralSettingsWindow::m_overviewCheck},
        {&DownloadSwitches::Technical, &GeneralSettingsWindow::m_technicalCheck},
        {&DownloadSwitches::EventsAndFaults, &GeneralSettingsWindow::m_eventsCheck},
        {&DownloadSwitches::DetailedSpeed, &GeneralSettingsWindow::m_speedCheck},
        {&DownloadSwitches::CardDownload, &GeneralSettingsWindow::m_cardCheck},
        {&DownloadSwitches::Activities, &GeneralSettingsWindow::m_activitiesCheck},
    };
    static_assert(WXSIZEOF(CHECKS) == WXSIZEOF(SWITCH_KEYS), "every download switch has its check box");
    for (const SwitchCheckRow& entry : CHECKS)
        if (entry.member == member) return this->*entry.check;
    wxFAIL_MSG("a download switch without its check box");
    return nullptr;
}

void GeneralSettingsWindow::ShowSettings() {
    // What each control shows is worked out without windows (the command
    // line builds its records from the same values).
    const SaveControlValues shown = ShownControlValues(State().settings);
    for (const SwitchKey& key : SWITCH_KEYS) SwitchCheck(key.member)->SetValue(shown.*key.member);

    m_fromDate->Disable();
    m_toDate->Disable();
    m_daysSpin->Disable();

    switch (shown.checkedMode.value_or(FromLastDownload)) {
        case DownloadPeriod:
            m_periodRadio->SetValue(true);
            ShowDate(m_fromDate, shown.from);
            ShowDate(m_toDate, shown.to);
            m_toDate->Enable();
            m_fromDate->Enable();
            break;
        case NumberOfDays:
            m_daysRadio->SetValue(true);
            m_daysSpin->SetValue(shown.days);
            m_daysSpin->Enable();
            break;
        case AllActivities:
            m_allActivitiesRadio->SetValue(true);
            break;
        default:
            m_fromLastRadio->SetValue(true);
            break;
    }

    UpdateAllCheck();
    EnableRangeChoice(m_activitiesCheck->GetValue());
    m_extensionChoice->SetSelection(shown.extensionIndex);
}

void GeneralSettingsWindow::UpdateAllCheck() {
    int checked = 0;
    for (const SwitchKey& key : SWITCH_KEYS) checked += SwitchCheck(key.member)->GetValue() ? 1 : 0;
    // Set3StateValue also for checked and unchecked: on GTK SetValue leaves
    // an undetermined box undetermined.
    if (checked == static_cast<int>(WXSIZEOF(SWITCH_KEYS)))
        m_allCheck->Set3StateValue(wxCHK_CHECKED);
    else if (checked == 0)
        m_allCheck->Set3StateValue(wxCHK_UNCHECKED);
    else
        m_allCheck->Set3StateValue(wxCHK_UNDETERMINED);
}

void GeneralSettingsWindow::EnableRangeChoice(bool enable) {
    m_fromLastRadio->Enable(enable);
    m_periodRadio->Enable(enable);
    m_daysRadio->Enable(enable);
    m_allActivitiesRadio->Enable(enable);
    m_rangeBox->Enable(enable);
}

void GeneralSettingsWindow::OnAllClicked(wxCommandEvent& event) {
    // The click has already moved the box: to checked from unchecked, to
    // unchecked from checked or undetermined.
    const wxCheckBoxState state = m_allCheck->Get3StateValue();
    if (state != wxCHK_UNDETERMINED) {
        const bool value = state == wxCHK_CHECKED;
        for (const SwitchKey& key : SWITCH_KEYS) SwitchCheck(key.member)->SetValue(value);
        EnableRangeChoice(value);
    }
    event.Skip();
}

void GeneralSettingsWindow::OnItemClicked(wxCommandEvent& event) {
    if (event.GetId() == ID_ACTIVITIES_CHECK) EnableRangeChoice(m_activitiesCheck->GetValue());
    UpdateAllCheck();
    // Not passed on.
}

void GeneralSettingsWindow::OnFromLastOrAllSelected(wxCommandEvent& event) {
    m_fromDate->Disable();
    m_toDate->Disable();
    m_daysSpin->Disable();
    event.Skip();
}

void GeneralSettingsWindow::OnPeriodSelected(wxCommandEvent& event) {
    m_fromDate->Enable();
    m_toDate->Enable();
    m_daysSpin->Disable();
    event.Skip();
}

void GeneralSettingsWindow::OnDaysSelected(wxCommandEvent& event) {
    m_fromDate->Disable();
    m_toDate->Disable();
    m_daysSpin->Enable();
    event.Skip();
}

void GeneralSettingsWindow::OnDefaultClicked(wxCommandEvent& event) {
    // The switches' defaults: those of a config.ini without them.
    for (const SwitchKey& key : SWITCH_KEYS) SwitchCheck(key.member)->SetValue(key.byDefault);
    m_daysSpin->SetValue(90);
    EnableRangeChoice(true);
    m_daysRadio->SetValue(true);
    m_daysSpin->Enable();
    m_fromDate->Disable();
    m_toDate->Disable();
    UpdateAllCheck();
    Refresh(true);
    event.Skip();
}

void GeneralSettingsWindow::OnCancelClicked(wxCommandEvent& event) {
    if (IsModal()) EndModal(0);
    // The toolkit's cancel handling then ends (or, when not modal, hides) the dialog.
    event.Skip();
}

// ---- The country choice of the naming page: ready-made template pairs.

void GeneralSettingsWindow::OnCountryChoice(wxCommandEvent& event) {
    // "Custom" puts the generic pair back; what was typed before is not kept.
    const NamingPreset& preset = NamingPresetForIndex(m_countryChoice->GetSelection());
    m_cardNameText->SetValue(preset.card);
    m_vehicleNameText->SetValue(preset.vehicle);
    event.Skip();
}

// ---- The "About" button: the toolkit's full About dialog with the tool's texts.

// What the About box says about the configuration tool and its maker. Shown
// as written in every language (not translated).
namespace about_texts {
inline const char* const AUTHOR = "Vaskor Engineering";
inline const char* const COPYRIGHT = "(C) 2026 Vaskor";
inline const char* const DESCRIPTION = "Vaskor Zorbix/Quenta Configuration utility";
inline const char* const NAME = "Vaskor Config";
inline const char* const LICENCE_FIRST_LINE = "Vaskor Config is free software developed by Vaskor.";
inline const char* const SUPPORT_ADDRESS = "support@vaskor.example";
}  // namespace about_texts

namespace {
// Five lines, each ended by a line break.
wxString LicenceText() {
    return wxString(about_texts::LICENCE_FIRST_LINE) + "\n" + "\n" + "\n" + " \n" + " " +
           about_texts::SUPPORT_ADDRESS + ".\n";
}
}  // namespace

void GeneralSettingsWindow::OnAboutClicked(wxCommandEvent& event) {
    wxAboutDialogInfo info;
    info.AddDeveloper(about_texts::AUTHOR);
    info.SetCopyright(about_texts::COPYRIGHT);
    info.SetDescription(about_texts::DESCRIPTION);
    info.SetName(about_texts::NAME);
    info.SetLicence(LicenceText());
    // The toolkit's full About dialog, run modally on every platform: on GTK
    // both wxAboutBox (native) and wxGenericAboutBox show it modeless.
    wxGenericAboutDialog box(info, nullptr);
    box.ShowModal();
    event.Skip();
}

// ---- Text typed into the date pickers.

void GeneralSettingsWindow::OnDateText(wxCommandEvent& event) {
    wxDatePickerCtrl* picker = event.GetId() == ID_FROM_DATE ? m_fromDate : m_toDate;
    wxString& unreadable = event.GetId() == ID_FROM_DATE ? m_fromDateUnreadable : m_toDateUnreadable;
    const wxString text = event.GetString();
    const bool blank = wxString(text).Strip(wxString::both).empty();
    unreadable = blank || PickerReadsDate(picker, text) ? wxString() : text;
    event.Skip();
}

void GeneralSettingsWindow::OnDateChanged(wxDateEvent& event) {
    // A date taken from the calendar replaces whatever was typed before.
    (event.GetId() == ID_FROM_DATE ? m_fromDateUnreadable : m_toDateUnreadable).clear();
    event.Skip();
}

// ---- The start-up's wait for a connected device, run by the constructor
// before the dialog is shown.

namespace {

// The box's own text, and below it, where the scan found a device's disk
// that is attached but not mounted (Linux: automounting off, or plintar
// started before the desktop mounted it), what to do. Windows gives every
// connected stick a drive letter: there the scan never finds one.
wxString DeviceQuestion(const DriveCandidateList& candidates) {
    wxString message = "Please connect the Zorbix!";
    if (const DriveCandidate* disk = FirstUnmountedDevice(candidates))
        message += "\n" + wxString::Format(_("A Zorbix is attached (%s) but not mounted: open it in the file "
                                             "manager, then press OK."),
                                           wxString::FromUTF8(disk->name));
    return message;
}

}  // namespace

void GeneralSettingsWindow::WaitForDevice() {
    PlintarState& state = State();
    while (state.deviceDrives.empty()) {
        const DriveScan scan = state.system->ScanDrives();
        state.deviceDrives = scan.drives;
        if (!state.deviceDrives.empty()) break;
        const int answer = wxMessageBox(DeviceQuestion(scan.candidates), "Zorbix not connected!",
                                        wxOK | wxCANCEL | wxICON_HAND);
        if (answer == wxCANCEL) {
            Close();  // not forced: the dialog's Cancel, which saves nothing
            state.system->ExitProcess(0);
            return;  // only when the exit was replaced (tests)
        }
    }
    SetTitle(GetTitle() +
             wxString::Format(" (%s)", JoinDriveNames(state.deviceDrives, DriveNameSeparator())));
}

// ---- Which handler each control's events reach.

wxBEGIN_EVENT_TABLE(GeneralSettingsWindow, wxDialog)
    EVT_CHECKBOX(ID_ALL_CHECK, GeneralSettingsWindow::OnAllClicked)
    EVT_CHECKBOX(ID_OVERVIEW_CHECK, GeneralSettingsWindow::OnItemClicked)
    EVT_CHECKBOX(ID_ACTIVITIES_CHECK, GeneralSettingsWindow::OnItemClicked)
    EVT_CHECKBOX(ID_EVENTS_CHECK, GeneralSettingsWindow::OnItemClicked)
    EVT_CHECKBOX(ID_SPEED_CHECK, GeneralSettingsWindow::OnItemClicked)
    EVT_CHECKBOX(ID_TECHNICAL_CHECK, GeneralSettingsWindow::OnItemClicked)
    EVT_CHECKBOX(ID_CARD_CHECK, GeneralSettingsWindow::OnItemClicked)
    EVT_RADIOBUTTON(ID_FROM_LAST_RADIO, GeneralSettingsWindow::OnFromLastOrAllSelected)
    EVT_RADIOBUTTON(ID_PERIOD_RADIO, GeneralSettingsWindow::OnPeriodSelected)
    EVT_RADIOBUTTON(ID_DAYS_RADIO, GeneralSettingsWindow::OnDaysSelected)
    EVT_RADIOBUTTON(ID_ALL_ACTIVITIES_RADIO, GeneralSettingsWindow::OnFromLastOrAllSelected)
    EVT_CHOICE(ID_COUNTRY_CHOICE, GeneralSettingsWindow::OnCountryChoice)
    EVT_BUTTON(ID_ABOUT_BUTTON, GeneralSettingsWindow::OnAboutClicked)
    EVT_BUTTON(ID_DEFAULT_BUTTON, GeneralSettingsWindow::OnDefaultClicked)
    EVT_BUTTON(wxID_OK, GeneralSettingsWindow::OnSave)
    EVT_BUTTON(wxID_CANCEL, GeneralSettingsWindow::OnCancelClicked)
    // What is typed into the date pickers, so that the save can refuse a
    // text the picker could not read (it clears such text on losing focus);
    // a date chosen afterwards replaces it.
    EVT_TEXT(ID_FROM_DATE, GeneralSettingsWindow::OnDateText)
    EVT_TEXT(ID_TO_DATE, GeneralSettingsWindow::OnDateText)
    EVT_DATE_CHANGED(ID_FROM_DATE, GeneralSettingsWindow::OnDateChanged)
    EVT_DATE_CHANGED(ID_TO_DATE, GeneralSettingsWindow::OnDateChanged)
wxEND_EVENT_TABLE()
