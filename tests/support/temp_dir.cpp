/*
 * Gives a test a folder of its own and puts process-wide state back afterwards. The Scoped classes
 * change the working directory, an environment variable or the umask, and their destructors
 * restore what the constructor found, so nested ones for the same setting must end in reverse
 * order. Among the file helpers, a failed write is reported as a test failure, while reading a
 * file that cannot be opened gives an empty result.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "zorbix-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "mkdtemp failed: " << std::strerror(errno);
        return;
    }
    m_path = buf.data();
}

TempDir::~TempDir() {
    // The path stays empty when mkdtemp failed, and there is nothing to remove.
    if (m_path.empty()) return;
    std::error_code ec;
    // Give back write rights first, so that tests that took them away clean up.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator enters a directory only on the next increment, after its rights are back.
        // Links are skipped because the change would apply to their target, which may lie outside
        // the folder.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(m_path, ec);
}

std::string TempDir::File(const std::string& name) const {
    return m_path + "/" + name;
}

ScopedChdir::ScopedChdir(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) m_previous = buf;
    if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "chdir " << dir << ": " << std::strerror(errno);
}

ScopedChdir::~ScopedChdir() {
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0) {
        ADD_FAILURE() << "chdir back to " << m_previous << " failed";
    }
}

ScopedEnv::ScopedEnv(const std::string& name, const char* value) : m_name(name) {
    // m_had tells a variable set to empty text from one that was not set, which the destructor
    // must unset again.
    if (const char* old = std::getenv(name.c_str())) {
        m_had = true;
        m_old = old;
    }
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself, so a link whose target is missing still counts as existing.
    return fs::exists(fs::symlink_status(path, ec));
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> ReadBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteTextFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) ADD_FAILURE() << "mkdir -p " << path << ": " << ec.message();
}

// umask returns the old mask as it sets the new one, so one call does both.
ScopedUmask::ScopedUmask(mode_t mask) : m_previous(umask(mask)) {}

ScopedUmask::~ScopedUmask() {
    umask(m_previous);
}

// Lists one level only, and throws when the folder cannot be opened.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

mode_t FileMode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
    return status.st_mode & 07777;
}
