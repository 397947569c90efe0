// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/gui_worker.h"

CGuiWorker::~CGuiWorker() {
    Stop();
}

void CGuiWorker::Start(std::function<void(std::stop_token)> job) {
    Join();
    m_bEnded = false;
    m_bRunning = true;
    m_thread = std::jthread([this, job = std::move(job)](std::stop_token stop) {
        job(std::move(stop));
        // Runs after every post of the job: the window sees the end last.
        m_calls.Post([this] { m_bRunning = false; });
        m_bEnded = true;
        m_calls.Wake(); // a Join may be waiting for this thread
    });
}

void CGuiWorker::Stop() {
    m_thread.request_stop();
    Join();
}

void CGuiWorker::Join() {
    if (!m_thread.joinable())
        return;
    m_calls.WaitFor([this] { return m_bEnded.load(); });
    m_thread.join();
    m_calls.RunPending();
}
