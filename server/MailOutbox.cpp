/*
 * Turns a mail into message text and delivers it in one of two ways, chosen by whether smtpUrl is
 * set. With it, Send only queues the text, and a single sender thread passes it to libcurl and
 * falls back to a file. Without it, no thread is started and Send writes the file on the caller's
 * thread. The mutex guards queue and stopping and is released during a transfer.
 */
#include "MailOutbox.h"

#include <curl/curl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Secrets.h"

namespace fs = std::filesystem;

namespace {

// A header value on one line: a line break there would start a new header.
std::string OneLine(const std::string& pValue) {
    std::string out;
    for (char c : pValue) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

bool IsAscii(const std::string& pText) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and pass as
    // ASCII.
    for (unsigned char c : pText) {
        if (c >= 0x80) return false;
    }
    return true;
}

// RFC 2047 form for a subject that is not plain ASCII.
std::string EncodedWord(const std::string& pText) {
    if (IsAscii(pText)) return pText;
    // The length macro counts the closing NUL that libsodium writes, which pop_back removes. The
    // two UTF-8 bytes C3 A9 become w6k=, so the header value is =?UTF-8?B?w6k=?=.
    std::string base64(sodium_base64_ENCODED_LEN(pText.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(pText.data()), pText.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.pop_back();
    return "=?UTF-8?B?" + base64 + "?=";
}

// The bare address of "Name <address>" or of a plain address.
std::string AddressOf(const std::string& pMailbox) {
    // "Kids <x>" gives "x". Without a "<" both searches find nothing and the text is returned
    // whole.
    const auto open = pMailbox.find('<');
    const auto close = pMailbox.find('>', open);
    if (open != std::string::npos && close != std::string::npos) return pMailbox.substr(open + 1, close - open - 1);
    return pMailbox;
}

std::string DateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

struct Upload {
    const std::string* text;
    std::size_t offset = 0;
};

// libcurl calls this until it returns 0. With 100 bytes to send and room for 64, the calls return
// 64, 36 and 0; offset carries the position between them.
std::size_t ReadUpload(char* pBuffer, std::size_t pSize, std::size_t pCount, void* pUpload) {
    auto* upload = static_cast<Upload*>(pUpload);
    const std::size_t left = upload->text->size() - upload->offset;
    const std::size_t length = std::min(left, pSize * pCount);
    upload->text->copy(pBuffer, length, upload->offset);
    upload->offset += length;
    return length;
}

}  // namespace

MailOutbox::MailOutbox(Settings pSettings) : settings(std::move(pSettings)) {
    if (!settings.smtpUrl.empty()) sender = std::thread([this] { RunSender(); });
}

MailOutbox::~MailOutbox() {
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so the sender cannot find it false and then fall asleep just after
        // the notification. The join below waits until the queue has been worked off.
        stopping = true;
    }
    wake.notify_all();
    if (sender.joinable()) sender.join();
}

std::string MailOutbox::Format(const Mail& pMail) const {
    const std::string domain = [&] {
        const std::string from = AddressOf(settings.from);
        const auto at = from.find('@');
        return at == std::string::npos ? std::string("localhost") : from.substr(at + 1);
    }();
    std::string message;
    message += "From: " + OneLine(settings.from) + "\r\n";
    message += "To: " + OneLine(pMail.to) + "\r\n";
    if (pMail.replyTo) message += "Reply-To: " + OneLine(*pMail.replyTo) + "\r\n";
    message += "Subject: " + EncodedWord(OneLine(pMail.subject)) + "\r\n";
    message += "Date: " + DateHeader() + "\r\n";
    message += "Message-ID: <" + Secrets::RandomId() + "@" + OneLine(domain) + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Bare line feeds become CRLF and existing pairs stay: "a\nb" turns into "a\r\nb\r\n". An
    // empty text still gets one line end.
    std::string text;
    for (std::size_t i = 0; i < pMail.text.size(); ++i) {
        if (pMail.text[i] == '\n' && (i == 0 || pMail.text[i - 1] != '\r')) text += '\r';
        text += pMail.text[i];
    }
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    return message + text;
}

bool MailOutbox::Send(const Mail& pMail) {
    const std::string message = Format(pMail);
    if (settings.smtpUrl.empty()) return WriteToOutbox(message);
    {
        // From here on, true means only that the mail is queued. The one being sent has already
        // left the queue and does not count towards the limit.
        std::lock_guard lock(mutex);
        if (queue.size() >= kMaxWaiting) {
            std::cerr << "mail: " << kMaxWaiting << " mails wait for the SMTP server already\n";
            return false;
        }
        queue.emplace_back(AddressOf(pMail.to), message);
    }
    wake.notify_one();
    return true;
}

bool MailOutbox::WriteToOutbox(const std::string& pMessage) const {
    std::error_code error;
    fs::create_directories(settings.outboxFolder, error);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    // The UTC second makes the names sort by time, and the random part keeps mails of the same
    // second apart. Writing under a .tmp name and renaming means that an .eml file appears only
    // once it is whole.
    const fs::path path = fs::path(settings.outboxFolder) / (std::string(stamp) + "-" + Secrets::RandomId() + ".eml");
    const fs::path temporary = path.string() + ".tmp";
    {
        // The mails hold reset links: only the server's user reads them.
        const mode_t previous = umask(077);
        std::ofstream out(temporary, std::ios::binary);
        umask(previous);
        out << pMessage;
        // A failed open or write leaves the stream failed, so this one test also covers a folder
        // that could not be made.
        if (!out.flush()) {
            std::cerr << "mail: cannot write to the outbox " << settings.outboxFolder << "\n";
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (!error) return true;
    std::cerr << "mail: cannot write to the outbox " << settings.outboxFolder << "\n";
    fs::remove(temporary, error);
    return false;
}

bool MailOutbox::SendBySmtp(const std::string& pRecipient, const std::string& pMessage) const {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    Upload upload{&pMessage};
    // This list and upload must outlive curl_easy_perform, as libcurl keeps only pointers to them;
    // string options it copies.
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + pRecipient + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, settings.smtpUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + AddressOf(settings.from) + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // STARTTLS whenever the server offers it; smtps:// is TLS from the start.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // One thread sends the mails in turn, so these limits also bound how long a silent server
    // holds up the mails behind this one.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    if (!settings.smtpUser.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.smtpUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.smtpPassword.c_str());
        // Credentials only over TLS.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) std::cerr << "mail: SMTP failed: " << curl_easy_strerror(result) << "\n";
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

void MailOutbox::RunSender() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // The wait ends only for a mail or for stopping, so an empty queue here means stopping;
        // mails still waiting at shutdown are tried first.
        if (queue.empty()) return;
        auto [recipient, message] = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        // A mail the SMTP server did not take is kept in the outbox, never lost.
        if (!SendBySmtp(recipient, message)) WriteToOutbox(message);
        lock.lock();
    }
}
