#!/bin/bash
# Every control of the settings window has a name a screen reader announces,
# on both pages: the fields, the date pickers and the spin control whose
# only label is the static text beside them are named by it. The table is
# the one in the README ("Accessibility").
source "$(dirname "$0")/plintar_e2e.sh"

in_private_mounts "$@"

start_plintar_with_stand_in_stick

# Role and name of each control, in the order of the window.
expected="page tab	Quenta/Digital tachograph settings
check box	All
check box	Overview data
check box	Activities
check box	Events and faults
check box	Detailed speed
check box	Technical data
check box	Card download
radio button	From last download
radio button	Download period
text	From:
text	To:
radio button	Download number of days
spin button	Days:
radio button	All
page tab	File naming
text	File naming format for card:
text	File naming format for vehicle:
combo box	Custom
combo box	File extension format:
push button	About
push button	Default
push button	Save
push button	Cancel"

controls=$(atspi_read controls "$pid" "Vaskor Configuration Utility ($stick)" --timeout 30) ||
    fail "a control has no name, or no settings window:
$controls"
printf 'controls read:\n%s\n' "$controls"
[ "$controls" = "$expected" ] || fail "the controls read differ from the table:
$(diff <(echo "$expected") <(echo "$controls"))"
echo "ok"
