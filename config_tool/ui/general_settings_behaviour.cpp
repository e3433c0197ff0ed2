// How the settings dialog behaves: the settings shown in the controls, the
// coupling of the controls, and the event table.

#include "general_settings_window.h"

#include "logic/save_decision.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

// clang-format off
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
    // clang-format on

    namespace {
    // The picker shows the calendar day of the local time it holds: local
    // midnight of the stored day is that day in every time zone.
    void ShowDate(wxDatePickerCtrl * picker, const std::optional<CalendarDate>& date) {
        if (!date) return;
        picker->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date->day),
                                    static_cast<wxDateTime::Month>(date->month - 1), date->year));
    }
}  // namespace

void GeneralSettingsWindow::ShowSettings() {
    // What each control shows is worked out without windows (the command
    // line builds its records from the same values).
    const SaveControlValues shown = ShownControlValues(State().settings);
    m_overviewCheck->SetValue(shown.Overview);
    m_technicalCheck->SetValue(shown.Technical);
    m_eventsCheck->SetValue(shown.EventsAndFaults);
    m_speedCheck->SetValue(shown.DetailedSpeed);
    m_activitiesCheck->SetValue(shown.Activities);
    m_cardCheck->SetValue(shown.CardDownload);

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
    const bool items[] = {m_overviewCheck->GetValue(),  m_activitiesCheck->GetValue(),
                          m_eventsCheck->GetValue(),    m_speedCheck->GetValue(),
                          m_technicalCheck->GetValue(), m_cardCheck->GetValue()};
    int checked = 0;
    for (bool item : items) checked += item ? 1 : 0;
    // Set3StateValue also for checked and unchecked: on GTK SetValue leaves
    // an undetermined box undetermined.
    if (checked == static_cast<int>(WXSIZEOF(items)))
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
        m_overviewCheck->SetValue(value);
        m_eventsCheck->SetValue(value);
        m_technicalCheck->SetValue(value);
        m_speedCheck->SetValue(value);
        m_activitiesCheck->SetValue(value);
        m_cardCheck->SetValue(value);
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
    m_overviewCheck->SetValue(true);
    m_activitiesCheck->SetValue(true);
    m_eventsCheck->SetValue(true);
    m_speedCheck->SetValue(true);
    m_technicalCheck->SetValue(true);
    m_cardCheck->SetValue(false);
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
