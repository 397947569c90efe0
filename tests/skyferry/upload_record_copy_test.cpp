// SPDX-License-Identifier: GPL-3.0-or-later
// This computer's copy of the last record written to a place: one per place, so a folder
// uploaded to two servers (or two folders of one) never mixes their records.
#include "ftp/upload_list.h"
#include "ftp/upload_record_copy.h"
#include "ftp_test_servers.h"

#include <gtest/gtest.h>
#include <set>

namespace {

CFtpAddress Address(EUploadProtocol protocol, const char* host, int port) {
    return CFtpAddress{host, port, protocol};
}

TEST(UploadRecordCopy, OneNamePerPlace) {
    const CFtpAddress ftp = Address(EUploadProtocol::kFtp, "example.com", 21);
    const std::string names[] = {
        UploadRecordCopyName(ftp, "anna", "www"),
        UploadRecordCopyName(Address(EUploadProtocol::kFtps, "example.com", 21), "anna", "www"),
        UploadRecordCopyName(Address(EUploadProtocol::kFtp, "example.org", 21), "anna", "www"),
        UploadRecordCopyName(Address(EUploadProtocol::kFtp, "example.com", 2121), "anna", "www"),
        UploadRecordCopyName(ftp, "bob", "www"),
        UploadRecordCopyName(ftp, "anna", "www/2024"),
        UploadRecordCopyName(ftp, "anna", ""),
    };
    EXPECT_EQ(std::set<std::string>(std::begin(names), std::end(names)).size(), std::size(names));
    EXPECT_EQ(UploadRecordCopyName(ftp, "anna", "www/"), names[0]) << "a final / is no other place";
    EXPECT_EQ(names[0], ".galvista-upload-ad4320b8d56e6135")
        << "the name of a place stays what earlier uploads kept their copy as";
    for (const std::string& name : names)
        EXPECT_TRUE(IsUploadRecordCopyName(name)) << name;
    for (const char* other :
         {".galvista-upload", ".galvista-upload-notes", ".galvista-upload-0123"})
        EXPECT_FALSE(IsUploadRecordCopyName(other)) << other;
}

// Written whole, read back whole; the copy never goes up with the folder.
TEST(UploadRecordCopy, KeptInTheFolderAndNeverUploaded) {
    CScratchFolder scratch;
    const std::string name =
        UploadRecordCopyName(Address(EUploadProtocol::kSftp, "h", 22), "anna", "www");
    WriteTestFile(scratch.Path("default.htm"), 100, 1);
    EXPECT_FALSE(ReadUploadRecordCopy(scratch.Path(), name));
    ASSERT_TRUE(WriteUploadRecordCopy(scratch.Path(), name, "galvista-upload 1\nend 0\n"));
    EXPECT_EQ(ReadUploadRecordCopy(scratch.Path(), name), "galvista-upload 1\nend 0\n");
    const CUploadList list = ListUploadFiles(scratch.Path());
    ASSERT_EQ(list.m_arrFiles.size(), 1u);
    EXPECT_EQ(list.m_arrFiles[0].m_strRemotePath, "default.htm");
}

} // namespace
