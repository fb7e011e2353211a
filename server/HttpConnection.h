#pragma once

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "HttpConnectionBase.h"
#include "HttpRequestReader.h"
#include "HttpResponse.h"

class HttpTransport;

// One client connection: reads requests with the reader and the transport's
// time-outs, hands each to the handler, writes its answer in one piece and
// waits for the next while kept alive. Stream is a TCP stream or a TLS one.
template <typename Stream>
class HttpConnection : public HttpConnectionBase {
public:
    using Clock = std::chrono::steady_clock;

    HttpConnection(HttpTransport& pTransport, Stream pStream, std::string pAddress);
    ~HttpConnection() override;

    void Start() override;
    void CloseIfIdle() override;

private:
    std::shared_ptr<HttpConnection> Self();
    void ReadMore();
    void OnRead(boost::beast::error_code pError, std::size_t pBytes);
    void Process();
    void Dispatch();
    void WriteAnswer(HttpResponse pResponse);
    void WriteRefusal(int pStatus, const std::string& pReason);
    void OnWritten(boost::beast::error_code pError);
    void NextRequest();
    void Linger();
    void Discard(std::size_t pLeft);
    void Close();
    void SetDeadline(Clock::time_point pDeadline);
    double MillisecondsSince(Clock::time_point pStart) const;

    HttpTransport& transport;
    Stream stream;
    std::string address;
    std::unique_ptr<HttpRequestReader> reader;
    char readBuffer[16 * 1024];
    std::string outgoing;
    bool served = false;  // a request was answered on this connection before
    bool busy = false;    // a request is read whole and not answered yet
    bool closeAfter = false;
    bool refused = false;
    bool continueSent = false;
    bool closed = false;
    bool head = false;
    Clock::time_point firstByte;
    Clock::time_point headerDone;
    // What the line of the answer being written says.
    std::string logMethod, logPath;
    int logStatus = 0;
    std::size_t logBytes = 0;
};
