/*
 * Reports no grip, so the progress dialog's bottom spacer is zero.
 */
#include "ui/size_grip.h"

int SizeGripHeight(const wxWindow*) {
    return 0;
}
