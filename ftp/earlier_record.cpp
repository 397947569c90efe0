// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/earlier_record.h"

#include "ftp/upload_record_copy.h"

namespace {

// Settles which record the next upload is compared with. ReadEarlierRecord feeds the server's
// record to a reader piece by piece, then sets this computer's copy, parsed by ReadCopy under the
// same entry limit, against the result. A lost connection or a missing server record ends this
// before the copy is opened.
std::optional<CUploadManifest> ReadCopy(const std::string& uploadFolder,
                                        const std::string& copyName, std::size_t maxEntries) {
    const std::optional<std::string> text = ReadUploadRecordCopy(uploadFolder, copyName);
    if (!text)
        return std::nullopt;
    CUploadManifestReader reader(maxEntries);
    reader.Feed(*text);
    return reader.Finish();
}

} // namespace

CEarlierRecord ReadEarlierRecord(CFtpSession& session, const std::string& uploadFolder,
                                 const std::string& copyName, std::size_t files,
                                 ITransferEvents& events) {
    CEarlierRecord earlier;
    const std::size_t maxEntries = MaxUploadManifestEntries(files);
    CUploadManifestReader reader(maxEntries);
    const EFtpOutcome read =
        session.ReadFile(g_strUploadManifest, kMaxUploadManifestBytes,
                         [&reader](std::string_view piece) { reader.Feed(piece); });
    if (read == EFtpOutcome::kLost) {
        earlier.m_eRead = read;
        // Stopping an oversized download half way can cost the connection, so the size limit may
        // be the real cause here.
        earlier.m_strWhy = session.TooLarge() ? std::string(g_strRecordCutOff) : session.Error();
        return earlier;
    }
    // A missing record: nothing on the server claims to hold any file, whatever the copy says.
    if (read == EFtpOutcome::kFailed && !session.TooLarge())
        return earlier;
    // An oversized record whose connection survived gets here as well, with no server record.
    std::optional<CUploadManifest> server =
        read == EFtpOutcome::kOk ? reader.Finish() : std::nullopt;
    const std::optional<CUploadManifest> copy = ReadCopy(uploadFolder, copyName, maxEntries);
    // An empty optional differs from a filled one, so a readable copy also replaces a damaged or
    // oversized server record.
    if (copy && copy != server) {
        events.SetStatus(g_strRecordCopyUsed);
        earlier.m_record = copy;
        return earlier;
    }
    if (session.TooLarge())
        events.SetStatus(g_strRecordTooLarge);
    else if (reader.TooManyEntries())
        events.SetStatus(RecordTooManyText(maxEntries));
    else if (!server)
        events.SetStatus(g_strDamagedRecord);
    earlier.m_record = std::move(server);
    return earlier;
}
