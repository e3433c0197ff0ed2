// main() of logic tests that use wxBase but no display.

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>

namespace {
// Reports a toolkit assertion as a failure at the place where it was raised, and lets the run go
// on.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Set before the toolkit starts, so that assertions during startup are reported too.
    wxSetAssertHandler(FailOnAssert);
    wxInitializer init;
    if (!init.IsOk()) return 2;
    // SetActiveTarget() hands back the old target, which the caller then owns.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
