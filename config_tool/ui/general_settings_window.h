#pragma once
// The configuration tool's one window: what the device downloads, which
// activity days, and how it names its files. Its members are defined in
// general_settings_window.cpp, in the order of the sections below, except
// OnSave (the Save button), which is in general_settings_save.cpp. What the
// dialog adds to the toolkit's controls (widths, the typed length limit,
// reading typed dates) is in general_settings_controls.h.

#include "plintar_startup.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticBox;
class wxRadioButton;
class wxDatePickerCtrl;
class wxSpinCtrl;
class wxTextCtrl;
class wxChoice;
class wxDateEvent;

// Window identifiers.
enum {
    ID_GENERALSETTINGSWINDOW = 10060,
    ID_NOTEBOOK = 10065,
    ID_DOWNLOAD_PAGE = 10067,
    ID_NAMING_PAGE = 10018,
    ID_ALL_CHECK = 10071,
    ID_OVERVIEW_CHECK = 10000,
    ID_EVENTS_CHECK = 10001,
    ID_SPEED_CHECK = 10002,
    ID_TECHNICAL_CHECK = 10003,
    ID_ACTIVITIES_CHECK = 10004,
    ID_CARD_CHECK = 10005,
    ID_FROM_LAST_RADIO = 10006,
    ID_PERIOD_RADIO = 10007,
    ID_FROM_DATE = 10008,
    ID_TO_DATE = 10009,
    ID_DAYS_RADIO = 10010,
    ID_DAYS_SPIN = 10011,
    ID_ALL_ACTIVITIES_RADIO = 10012,
    ID_ABOUT_BUTTON = 10013,
    ID_EXTENSION_CHOICE = 10014,
    ID_CARD_NAME_TEXT = 10015,
    ID_COUNTRY_CHOICE = 10016,
    ID_VEHICLE_NAME_TEXT = 10017,
    ID_DEFAULT_BUTTON = 10143,
};

class GeneralSettingsWindow : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(GeneralSettingsWindow);
    wxDECLARE_EVENT_TABLE();

public:
    GeneralSettingsWindow();
    // Builds the window from the settings file, then waits for a device (the
    // wait may end the process through state.system).
    GeneralSettingsWindow(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style, PlintarState& state = ProcessState());

    // ---- Construction and layout.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void CreateControls();

    // ---- The settings shown, and how the controls act on each other.
    void ShowSettings();
    void UpdateAllCheck();
    // The check box of a download switch (a member of DownloadSwitches):
    // what showing the settings, "All", "Default" and Save loop over, with
    // SWITCH_KEYS.
    wxCheckBox* SwitchCheck(bool DownloadSwitches::*member) const;
    void EnableRangeChoice(bool enable);
    void OnAllClicked(wxCommandEvent& event);
    void OnItemClicked(wxCommandEvent& event);
    void OnFromLastOrAllSelected(wxCommandEvent& event);
    void OnPeriodSelected(wxCommandEvent& event);
    void OnDaysSelected(wxCommandEvent& event);
    void OnDefaultClicked(wxCommandEvent& event);
    void OnCancelClicked(wxCommandEvent& event);
    // The country choice of the naming page.
    void OnCountryChoice(wxCommandEvent& event);
    // The "About" button.
    void OnAboutClicked(wxCommandEvent& event);
    // Text typed into the date pickers.
    void OnDateText(wxCommandEvent& event);
    void OnDateChanged(wxDateEvent& event);
    // The start-up's wait for a connected device.
    void WaitForDevice();

    // The Save button (general_settings_save.cpp).
    void OnSave(wxCommandEvent& event);

    PlintarState& State() { return *m_state; }

    // The 19 controls, in this order.
    wxCheckBox* m_allCheck;
    wxCheckBox* m_overviewCheck;
    wxCheckBox* m_activitiesCheck;
    wxCheckBox* m_eventsCheck;
    wxCheckBox* m_speedCheck;
    wxCheckBox* m_technicalCheck;
    wxCheckBox* m_cardCheck;
    wxStaticBox* m_rangeBox;
    wxRadioButton* m_fromLastRadio;
    wxRadioButton* m_periodRadio;
    wxDatePickerCtrl* m_fromDate;
    wxDatePickerCtrl* m_toDate;
    wxRadioButton* m_daysRadio;
    wxSpinCtrl* m_daysSpin;
    wxRadioButton* m_allActivitiesRadio;
    wxTextCtrl* m_cardNameText;
    wxTextCtrl* m_vehicleNameText;
    wxChoice* m_countryChoice;
    wxChoice* m_extensionChoice;

    // The last text typed into each date picker when the picker could not
    // read it as a date; empty when it could, or when the text was empty.
    // (On GTK the picker clears such text when it loses the focus.)
    wxString m_fromDateUnreadable;
    wxString m_toDateUnreadable;

private:
    PlintarState* m_state = nullptr;
};
