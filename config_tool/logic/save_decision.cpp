#include "save_decision.h"

#include <wx/intl.h>

SaveDecision DecideSave(const DownloadSettings& loaded, const SaveControlValues& values) {
    SaveDecision decision;
    // Worked out on a copy: a refused save leaves the settings held in
    // memory as they were, so a later save starts from the loaded ones.
    DownloadSettings settings = loaded;
    const bool periodGiven = TakeControlValues(values, settings);
    decision.refusal = UnreadableDateRefusal(settings, values);
    if (decision.refusal.empty() && !periodGiven)
        decision.refusal = _("Invalid start and end date for download period.\nPlease Review your settings!");
    if (decision.refusal.empty()) decision.refusal = PeriodDateRefusal(settings, values);
    if (decision.refusal.empty())
        decision.refusal = NameTemplateRefusal(values.cardTemplate, values.vehicleTemplate);
    if (decision.Refused()) {
        decision.settings = loaded;
        return decision;
    }
    decision.settings = settings;
    decision.inputs = MakeRecordInputs(settings, values);
    return decision;
}
