#include "core/Actions.h"
#include "core/CheckEngine.h"
#include "core/KelElem.h"
#include "core/PassProbes.h"
#include "core/RemoteAccess.h"

#include "CheckFakes.h"
#include "TempDir.h"
#include "SharedServers.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr TimeValue kServedTime = CSharedServers::kServedTime;

class RemoteEndToEndTest : public ::testing::Test {
protected:
    // An element whose local original is older than anything served.
    CKelElem Element(const std::string& address, int32_t mode) {
        CKelElem elem;
        elem.m_strCopy = address;
        elem.m_strOriginal = m_local.File("original.bin");
        elem.m_nCheckMode = mode;
        elem.m_timeReference = 0;
        elem.m_nAction = ACTION_NOTHING;
        elem.m_strFtpUser = "user";
        elem.m_strFtpPassword = "secret";
        return elem;
    }

    // The boxes shown since the test last asked.
    std::vector<RecordingMessageBoxes::Box> NewBoxes() {
        auto boxes = m_env.boxes.Boxes();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(m_nBoxesSeen));
        m_nBoxesSeen += boxes.size();
        return boxes;
    }

    // The texts of the boxes shown over progress windows since the test last asked; none
    // may come once its window has closed, and the main window shows none meanwhile.
    std::vector<std::string> NewWindowBoxTexts() {
        EXPECT_FALSE(m_env.boxAfterClose);
        EXPECT_TRUE(NewBoxes().empty());
        std::vector<std::string> texts;
        const auto boxes = m_env.windowBoxes.Boxes();
        for (size_t i = m_nWindowBoxesSeen; i < boxes.size(); ++i) {
            texts.push_back(boxes[i].text);
        }
        m_nWindowBoxesSeen = boxes.size();
        return texts;
    }

    size_t LocalFiles() const {
        const std::filesystem::directory_iterator entries(m_local.Path());
        return static_cast<size_t>(std::distance(begin(entries), end(entries)));
    }

    const CSharedServers& m_servers = CSharedServers::Get();
    TempDir m_local;
    CheckFixture m_env;
    size_t m_nBoxesSeen = 0;
    size_t m_nWindowBoxesSeen = 0;
};

// The copy action of a found new version replaces the original with the download. The
// FTP address names its own port and a login that the element's login overrides.
TEST_F(RemoteEndToEndTest, CopyActionDownloadsOverTheOriginal) {
    const std::string content(10000, 'n');
    m_servers.Serve("pub/e2e copy.bin", content);
    const std::string ftpAddress =
        "ftp://nobody:wrong@127.0.0.1:" + std::to_string(m_servers.ftp.Port()) +
        "/pub/e2e copy.bin";
    for (const std::string& address : {ftpAddress, m_servers.HttpUrl("pub/e2e%20copy.bin")}) {
        SCOPED_TRACE(address);
        CKelElem elem = Element(address, CHECK_FILE_TIME);
        elem.m_nAction = ACTION_COPY_NEW;
        WriteWholeFile(elem.m_strOriginal, "old");
        ASSERT_TRUE(SetFileTimes(elem.m_strOriginal, 1000000000, 1000000000));

        CheckElement(elem, nullptr, m_env.context);

        EXPECT_EQ(elem.m_nState, STATE_NEW_VERSION);
        EXPECT_EQ(elem.m_bActive, 1);
        EXPECT_EQ(ReadWholeFile(elem.m_strOriginal), content);
        EXPECT_EQ(NewWindowBoxTexts(),
                  std::vector<std::string>{"Internet Download Completed Successfully"});
        EXPECT_EQ(LocalFiles(), 1u);
        EXPECT_EQ(m_env.wait.depth, 0);
    }
    EXPECT_EQ(m_env.wait.begun, 2);
    EXPECT_EQ(m_env.notice.shown.size(), 2u);
}

TEST_F(RemoteEndToEndTest, FailedDownloadLeavesTheOriginalWhole) {
    CKelElem elem = Element("", CHECK_FILE_TIME);
    WriteWholeFile(elem.m_strOriginal, "old");
    for (const std::string& address :
         {m_servers.FtpUrl("e2e-missing.bin"), m_servers.HttpUrl("e2e-missing.bin")}) {
        EXPECT_TRUE(CopyNewOverOld(elem, address, elem.m_strOriginal, m_env.context));
    }
    EXPECT_EQ(ReadWholeFile(elem.m_strOriginal), "old");
    EXPECT_EQ(LocalFiles(), 1u);
    // Each failure's box, then the result, which repeats its text.
    const std::string ftpMissing = "File NOT found on Server: /e2e-missing.bin";
    const std::string httpMissing = "HTTP server answered with status 404";
    EXPECT_EQ(NewWindowBoxTexts(),
              (std::vector<std::string>{ftpMissing, ftpMissing, httpMissing, httpMissing}));
}

// What a probe's answer becomes in each mode: "not found" is the copy's absence where
// absence counts, without a box; a failure, or "not found" elsewhere, is a connection error
// and no result.
TEST_F(RemoteEndToEndTest, ProbeAnswers) {
    m_servers.Serve("e2e-present.bin", "x");
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    const TimeValue now = m_env.clock.now;
    struct Case {
        std::string address;
        int32_t mode;
        int32_t state;
        TimeValue reference;
        const char* errorBox;  // the last box, nullptr for none
    };
    const Case cases[] = {
        {m_servers.FtpUrl("e2e-absent.bin"), CHECK_EXISTENCE, STATE_NO_NEW_VERSION, 0, nullptr},
        {m_servers.HttpUrl("e2e-absent.bin"), CHECK_EXISTENCE, STATE_NO_NEW_VERSION, 0, nullptr},
        {m_servers.FtpUrl("e2e-absent.bin"), CHECK_DESTRUCTION, STATE_NEW_VERSION, now, nullptr},
        {m_servers.HttpUrl("e2e-absent.bin"), CHECK_DESTRUCTION, STATE_NEW_VERSION, now, nullptr},
        {m_servers.FtpUrl("e2e-present.bin"), CHECK_DESTRUCTION, STATE_NO_NEW_VERSION, 0, nullptr},
        {m_servers.FtpUrl("e2e-present.bin"), CHECK_EXISTENCE, STATE_NEW_VERSION, kServedTime,
         nullptr},
        {m_servers.FtpUrl("e2e-absent.bin"), CHECK_ABSOLUTE_TIME, STATE_NOT_CHECKED, 0,
         "FTP connection error"},
        {m_servers.HttpUrl("e2e-absent.bin"), CHECK_FILE_TIME, STATE_NOT_CHECKED, 0,
         "HTTP connection error"},
        {"ftp://" + closed + "/x", CHECK_DESTRUCTION, STATE_NOT_CHECKED, 0, "FTP connection error"},
        {"http://" + closed + "/x", CHECK_DESTRUCTION, STATE_NOT_CHECKED, 0,
         "HTTP connection error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " mode " + std::to_string(c.mode));
        CKelElem elem = Element(c.address, c.mode);

        CheckElement(elem, nullptr, m_env.context);

        EXPECT_EQ(elem.m_nState, c.state);
        EXPECT_EQ(elem.m_timeReference, c.reference);
        EXPECT_EQ(m_env.context.failures.Of(elem) != nullptr, c.errorBox != nullptr);
        const auto boxes = NewBoxes();
        if (!c.errorBox) {
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
            continue;
        }
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, c.errorBox);
        EXPECT_EQ(boxes.back().caption, "ERROR");
        EXPECT_EQ(boxes.back().icon, BoxIcon::Error);
        EXPECT_EQ(boxes.back().owner, BoxOwner::MainWindow);
    }
}

// A pass asks the probe host once, whatever the number of remote elements, and an
// unreachable host fails the check of every remote element of the pass for want of an
// internet connection, without a box.
TEST_F(RemoteEndToEndTest, OneInternetTestPerPass) {
    m_servers.Serve("e2e-pass.bin", "x");
    CRemoteAccess reachable("127.0.0.1:" + std::to_string(m_servers.http.SilentPort()),
                            m_env.windows);
    CheckContext context{m_env.clock, m_env.notice, m_env.wait, reachable,
                         m_env.trash, m_env.viewer, m_env.boxes};
    const long before = m_servers.Accepted();
    std::vector<CKelElem> elems(3, Element(m_servers.FtpUrl("e2e-pass.bin"), CHECK_EXISTENCE));
    std::vector<const CKelElem*> due;
    for (CKelElem& elem : elems) {
        elem.m_timeReference = kServedTime;
        due.push_back(&elem);
    }
    CPassProbes pass;
    pass.ProbeAhead(due, context);
    for (CKelElem& elem : elems) {
        CheckElement(elem, &pass, context);
        EXPECT_EQ(elem.m_nState, STATE_NO_NEW_VERSION);
    }
    EXPECT_EQ(pass.availability, true);
    EXPECT_EQ(m_servers.Accepted(), before + 1);

    CRemoteAccess unreachable("127.0.0.1:" + std::to_string(ClosedPort()), m_env.windows);
    CheckContext offline{m_env.clock, m_env.notice, m_env.wait, unreachable,
                         m_env.trash, m_env.viewer, m_env.boxes};
    std::vector<CKelElem> remote;
    for (const std::string& address :
         {m_servers.FtpUrl("e2e-pass.bin"), m_servers.HttpUrl("e2e-pass.bin"),
          std::string("ftp://h/")}) {
        remote.push_back(Element(address, CHECK_ABSOLUTE_TIME));
    }
    CPassProbes offlinePass;
    offlinePass.ProbeAhead({remote.data(), remote.data() + 1, remote.data() + 2}, offline);
    for (CKelElem& elem : remote) {
        CheckElement(elem, &offlinePass, offline);
        EXPECT_EQ(elem.m_nState, STATE_NOT_CHECKED);
        EXPECT_EQ(StateText(elem, offline.failures),
                  "Check failed: No internet connection available !");
        EXPECT_EQ(elem.m_timeLastAccess, m_env.clock.now);
        EXPECT_EQ(elem.m_bActive, 1);
    }
    EXPECT_EQ(offlinePass.availability, false);
    EXPECT_TRUE(m_env.boxes.Boxes().empty());
}

}  // namespace
