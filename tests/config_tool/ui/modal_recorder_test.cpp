// The recorder that answers the window tests' dialogs: each box gets the
// answer the test queued for it; a box the test did not expect fails the
// test, and so does an expected one that never came.

#include "modal_recorder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/msgdlg.h>

namespace {

int ShowBox(const wxString& text) {
    wxMessageDialog box(nullptr, text, "Caption", wxYES_NO);
    return box.ShowModal();
}

TEST(ModalRecorderTest, QueuedAnswersGoToTheBoxesInOrder) {
    ModalRecorder recorder;
    recorder.QueueAnswer(wxID_YES);
    recorder.QueueAnswer(wxID_NO);
    EXPECT_EQ(ShowBox("first"), wxID_YES);
    EXPECT_EQ(ShowBox("second"), wxID_NO);
    const auto boxes = recorder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "first");
    EXPECT_EQ(boxes[1].message, "second");
}

TEST(ModalRecorderTest, AnUnexpectedBoxFailsTheTestAndIsCancelled) {
    ModalRecorder recorder;
    int answer = wxID_NONE;
    EXPECT_NONFATAL_FAILURE(answer = ShowBox("Nobody asked for this"),
                            "unexpected dialog wxMessageDialog 'Caption': Nobody asked for this");
    EXPECT_EQ(answer, wxID_CANCEL);
    EXPECT_EQ(recorder.MessageBoxes().size(), 1u) << "still recorded";
}

TEST(ModalRecorderTest, AnswerAnyWithAnswersEveryBoxTheQueueDoesNot) {
    ModalRecorder recorder;
    recorder.QueueAnswer(wxID_YES);
    recorder.AnswerAnyWith(wxID_NO);
    EXPECT_EQ(ShowBox("a"), wxID_YES);
    EXPECT_EQ(ShowBox("b"), wxID_NO);
    EXPECT_EQ(ShowBox("c"), wxID_NO);
    EXPECT_EQ(recorder.MessageBoxes().size(), 3u);
}

TEST(ModalRecorderTest, AnAnswerForABoxThatNeverCameFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ModalRecorder recorder;
            recorder.QueueAnswer(wxID_OK);
            recorder.QueueAnswer(wxID_OK);
            EXPECT_EQ(ShowBox("only one"), wxID_OK);
        },
        "1 queued answer(s) not used: an expected dialog was not shown");
}

}  // namespace
