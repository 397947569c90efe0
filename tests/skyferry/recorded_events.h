// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An upload's events as the tests look at them: every status line, every progress step.

#include "ftp/transfer.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Takes the place of the user during a Transfer call and keeps what it is told in arrival order,
// so m_arrStatus.back() is the final status line. Set m_bAnswerYes before the upload starts; left
// alone, it answers no.
class CRecordedEvents : public ITransferEvents {
  public:
    void SetStatus(const std::string& text) override { m_arrStatus.push_back(text); }
    void SetProgress(int position, int range) override {
        m_arrProgress.emplace_back(position, range);
    }
    // Counts the question whatever the answer, so a test can tell "not asked" from "asked and
    // declined".
    bool AskCreateSubfolder() override {
        ++m_nAsked;
        return m_bAnswerYes;
    }
    void Disconnected() override { ++m_nDisconnected; }
    void SetEncryption(EEncryption encryption) override { m_arrEncrypted.push_back(encryption); }

    bool Showed(const std::string& text) const {
        // Compares whole lines; a mere part of a line is found by ShowedWith.
        return std::find(m_arrStatus.begin(), m_arrStatus.end(), text) != m_arrStatus.end();
    }
    // A status line holding every one of the parts.
    bool ShowedWith(std::initializer_list<std::string> parts) const {
        return std::any_of(m_arrStatus.begin(), m_arrStatus.end(), [&](const std::string& line) {
            // All parts must stand in the same line, in whatever order.
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
                return line.find(part) != std::string::npos;
            });
        });
    }

    bool m_bAnswerYes = false;
    int m_nAsked = 0;
    int m_nDisconnected = 0;
    std::vector<std::string> m_arrStatus;
    std::vector<std::pair<int, int>> m_arrProgress;
    std::vector<EEncryption> m_arrEncrypted;
};
