# The config.ini files the tests of plintar-cli write to stand-in sticks:
# each mode, each extension, dates at the record's limits, templates of 16
# characters and with ISO-8859-1 letters. One case a line:
#   name|config.ini text (printf escapes)|lines `show` prints for the record (';' between lines)
# Sourced by the *_test.sh scripts.
ini_cases=(
"defaults||Overview=1;Technical=1;EventsAndFaults=1;DetailedSpeed=1;CardDownload=0;Activities=1;ActivitiesFormLast=2 (number of days);ActivitiesStart=;ActivitiesEnd=90;FileType=0 (DDD);fileNameC=cn_f_s_dt.DDD;fileNameV=cr_dt.DDD"
"activities off|[VUDownload]\nActivities=0\nActivitiesFormLast=1\nActivitiesStart=2010-06-01\nFileType=1\n|Activities=0;ActivitiesFormLast: not in the record (with Activities off it holds no mode);ActivitiesStart=;ActivitiesEnd=;FileType=1 (ESM)"
"from last download|[VUDownload]\nActivitiesFormLast=0\nFileType=2\nCardDownload=1\nTechnical=0\n|Technical=0;CardDownload=1;ActivitiesFormLast=0 (from last download);ActivitiesStart=;ActivitiesEnd=;FileType=2 (A1B)"
"all activities|[VUDownload]\nActivitiesFormLast=3\nActivitiesStart=2010-06-01\nFileType=3\n|ActivitiesFormLast=3 (all activities) or 1 (download period): the record holds both alike;ActivitiesStart, ActivitiesEnd: not in the record (all activities keeps no dates);FileType=3 (DTC)"
"250 days|[VUDownload]\nActivitiesFormLast=2\nActivitiesEnd=250\nFileType=4\n|ActivitiesFormLast=2 (number of days);ActivitiesEnd=250;FileType=4 (DTG)"
"days cut and kept to the control|[VUDownload]\nActivitiesFormLast=2\nActivitiesEnd=300\n|ActivitiesEnd=44"
"period at the record's limits|[VUDownload]\nActivitiesFormLast=1\nActivitiesStart=1970-01-01\nActivitiesEnd=2106-02-07\n|ActivitiesFormLast=1 (download period);ActivitiesStart=1970-01-01 (or no From date: the record holds both alike);ActivitiesEnd=2106-02-07"
"period without From|[VUDownload]\nActivitiesFormLast=1\nActivitiesEnd=2010-06-30\n|ActivitiesStart=1970-01-01 (or no From date: the record holds both alike);ActivitiesEnd=2010-06-30"
"period without end|[VUDownload]\nActivitiesFormLast=1\nActivitiesStart=2010-06-01\n|ActivitiesStart=2010-06-01;ActivitiesEnd= (no end)"
"period ending before its start|[VUDownload]\nActivitiesFormLast=1\nActivitiesStart=2010-06-30\nActivitiesEnd=2010-06-01\n|ActivitiesStart=2010-06-30;ActivitiesEnd=2010-06-01 (before the start)"
"16 characters and ISO-8859-1 letters|[VUDownload]\nfileNameC=abcdefghijklmnop\nfileNameV=Véhicule_ñ_dt.ß\nOverview=0\nDetailedSpeed=0\nEventsAndFaults=0\n|Overview=0;EventsAndFaults=0;DetailedSpeed=0;fileNameC=abcdefghijklmnop;fileNameV=Véhicule_ñ_dt.ß"
"mode and extension outside their lists|[VUDownload]\nActivitiesFormLast=9\nFileType=7\nfileNameC=\n|ActivitiesFormLast=0 (from last download);FileType=0 (DDD);fileNameC="
)

# Fields of case $1: case_name, case_ini (the text, escapes expanded), case_show (lines).
split_case() {
    case_name=${1%%|*}
    local rest=${1#*|}
    case_ini=$(printf "${rest%%|*}")
    case_show=${rest#*|}
}
