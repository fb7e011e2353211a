#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Mails of the server (reset links, copies of feedback tickets). With an SMTP
// server configured they go through it (libcurl) from a thread of their own, so
// that no request waits for the mail server; without one, or when sending
// fails, each mail is written as an .eml file into the outbox folder.
class MailOutbox {
public:
    struct Mail {
        std::string to;
        std::string subject;
        std::string text;
        std::optional<std::string> replyTo;
    };

    struct Settings {
        std::string outboxFolder;
        std::string smtpUrl;
        std::string smtpUser;
        std::string smtpPassword;
        std::string from;
    };

    explicit MailOutbox(Settings pSettings);
    ~MailOutbox();
    MailOutbox(const MailOutbox&) = delete;
    MailOutbox& operator=(const MailOutbox&) = delete;

    // False when the mail could not be kept: the outbox cannot be written, or
    // the mails waiting for the SMTP server fill the queue.
    bool Send(const Mail& pMail);
    // The whole message as RFC 5322 text (CRLF line ends). Lines are not
    // dot-stuffed: libcurl does that on SMTP, and a file holds the plain text.
    std::string Format(const Mail& pMail) const;

    // Mails that may wait for the SMTP server; more are refused.
    static constexpr std::size_t kMaxWaiting = 1000;

private:
    bool WriteToOutbox(const std::string& pMessage) const;
    bool SendBySmtp(const std::string& pRecipient, const std::string& pMessage) const;
    void RunSender();

    Settings settings;
    std::deque<std::pair<std::string, std::string>> queue;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread sender;
};
