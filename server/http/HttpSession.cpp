/*
 * Serves one accepted connection as a chain of asynchronous steps: read parses a request, received
 * turns it into an HttpRequest and asks route for the answer, and respond writes it and then
 * either reads the next request or closes. Each handler holds a shared pointer to the session, so
 * the session lives while any step is pending. An /events answer writes headers only and then
 * registers a watcher with the slot's sampler; its events queue in pending_ and go out one batch
 * at a time. close stops the watcher, shuts the socket and hands the session back to the server.
 */
#include "HttpSession.h"

#include <chrono>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "HttpServer.h"
#include "Routes.h"

namespace orvex::server::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

// A request's header and body, at most; a page's forms are small.
constexpr std::uint32_t kHeaderLimit = 8 * 1024;
// A body over 16 KiB fails the read with body_limit, which received answers with 413.
constexpr std::uint64_t kBodyLimit = std::uint64_t{16} * 1024;
// The time a client has to send a whole request, or to take a response;
// an idle connection between requests closes after it too.
constexpr std::chrono::seconds kRequestTime{10};
// Set before each response and each batch of events; a write still running when it passes fails,
// and the session then closes.
constexpr std::chrono::seconds kWriteTime{30};
// Events a watcher has not taken beyond which it is dropped.
constexpr std::size_t kMostPendingEvents = std::size_t{1024} * 1024;

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, Site& site, HttpServer& server,
                         const Log& log)
    : stream_(std::move(socket)), site_(site), server_(server), log_(log) {}

void HttpSession::start() { read(); }

void HttpSession::close() {
  // A second close, and any handler that finishes after a close, finds closed_ set and does
  // nothing more.
  if (closed_) return;
  closed_ = true;
  // Removes this session's sink so the sampler no longer calls it; the sampler stops once its last
  // watcher is gone.
  if (watcher_) sampler_->unwatch(*watcher_);
  error_code ec;
  // Errors from shutdown are ignored, since the socket may already be reset.
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  stream_.close();
  // Done last, after every member is finished with, since the server may release its pointer to
  // the session here.
  server_.closed(shared_from_this());
}

void HttpSession::read() {
  // A request parser is good for one message only, so each request gets a fresh one; buffer_ is
  // kept, since it may already hold the start of the next pipelined request.
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  parser_->body_limit(kBodyLimit);
  // One deadline covers the whole request, header and body; when it passes, the read fails and
  // received closes.
  stream_.expires_after(kRequestTime);
  bhttp::async_read(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](const error_code& ec, std::size_t) { self->received(ec); });
}

void HttpSession::received(const error_code& ec) {
  if (closed_) return;
  // The limit errors are in the same category as the parse errors tested below, so they are
  // checked first to get their own status.
  if (ec == bhttp::error::header_limit) return refuse(431, "Request header too large.\n");
  if (ec == bhttp::error::body_limit) return refuse(413, "Request body too large.\n");
  // The end of input, also within a request: nobody to answer.
  if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message) return close();
  // Any other error in the HTTP library's category is a request that failed to parse, answered
  // with 400; bad_target only serves to name that category.
  if (ec && ec.category() == bhttp::make_error_code(bhttp::error::bad_target).category()) {
    return refuse(400, "Malformed request.\n");
  }
  // A reset, or the time running out.
  if (ec) return close();

  const auto& message = parser_->get();
  HttpRequest request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  request.accept = std::string(message[bhttp::field::accept]);
  request.contentType = std::string(message[bhttp::field::content_type]);
  request.body = message.body();
  error_code ignored;
  // A failed lookup is ignored.
  request.local = stream_.socket().local_endpoint(ignored).address();
  HttpResponse response = route(request, site_);
  // route has set request.slot from the query, and the event stream is for that slot's sampler.
  if (response.eventStream) return startEvents(message.version(), request.slot);
  respond(std::move(response), message.version(), message.keep_alive(),
          message.method() == bhttp::verb::head);
}

void HttpSession::refuse(unsigned status, const char* text) {
  // Answers as HTTP/1.1 (11) without keep-alive, so the connection closes once the refusal is
  // written and the rest of the request is never read.
  respond({status, "text/plain; charset=utf-8", text}, 11, false, false);
}

void HttpSession::respond(HttpResponse response, unsigned version, bool keepAlive, bool head) {
  // Built on the heap and held in writing_, so it outlives this call until the write completes.
  auto message = std::make_shared<bhttp::response<bhttp::string_body>>(
      static_cast<bhttp::status>(response.status), version);
  message->set(bhttp::field::server, "Orvex-Server");
  message->set(bhttp::field::content_type, response.contentType);
  message->set(bhttp::field::cache_control, response.cacheable ? "max-age=3600" : "no-store");
  message->set("X-Content-Type-Options", "nosniff");
  message->keep_alive(keepAlive);
  message->body() = std::move(response.body);
  // Content-Length comes from the full body before a HEAD's body is cleared, so a HEAD reports the
  // length its GET would send.
  message->prepare_payload();
  if (head) message->body().clear();
  writing_ = message;
  stream_.expires_after(kWriteTime);
  bhttp::async_write(stream_, *message,
                     [self = shared_from_this(), keepAlive](const error_code& ec, std::size_t) {
                       self->writing_.reset();
                       if (self->closed_) return;
                       // A request is fully answered before the next is read, so responses leave
                       // in the order of their requests.
                       if (ec || !keepAlive) return self->close();
                       self->read();
                     });
}

void HttpSession::startEvents(unsigned version, std::uint8_t slot) {
  // An empty body with no length: the events that follow are written straight to the socket after
  // these headers.
  auto message = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::ok, version);
  message->set(bhttp::field::server, "Orvex-Server");
  message->set(bhttp::field::content_type, "text/event-stream");
  message->set(bhttp::field::cache_control, "no-store");
  // The stream runs until either side closes.
  message->keep_alive(false);
  writing_ = message;
  stream_.expires_after(kWriteTime);
  bhttp::async_write(stream_, *message,
                     [self = shared_from_this(), slot](const error_code& ec, std::size_t) {
                       self->writing_.reset();
                       if (self->closed_) return;
                       if (ec) return self->close();
                       // The sampler keeps the sink, so the sink holds only a weak pointer; a
                       // session that is gone is skipped rather than kept alive by the sampler.
                       std::weak_ptr<HttpSession> weak = self;
                       // Watching starts only once the headers are out, so any backlog the sampler
                       // sends at once follows them.
                       self->sampler_ = &self->site_.sampler(slot);
                       self->watcher_ = self->sampler_->watch([weak](const std::string& event) {
                         if (const auto session = weak.lock()) session->send(event);
                       });
                     });
}

void HttpSession::send(const std::string& event) {
  if (closed_) return;
  pending_ += event;
  // The limit counts bytes of queued text; a client that stops reading grows it until it passes 1
  // MiB.
  if (pending_.size() > kMostPendingEvents) {
    log_.event("HTTP event stream closed: the client does not take its data");
    return close();
  }
  writeEvents();
}

void HttpSession::writeEvents() {
  // A non-empty eventsOut_ means a write is running: new events wait in pending_ and go with the
  // next write, so one write at most is in flight.
  if (!eventsOut_.empty() || pending_.empty() || closed_) return;
  // Moves all pending text into eventsOut_ without copying and leaves pending_ empty.
  eventsOut_.swap(pending_);
  stream_.expires_after(kWriteTime);
  asio::async_write(stream_, asio::buffer(eventsOut_),
                    [self = shared_from_this()](const error_code& ec, std::size_t) {
                      self->eventsOut_.clear();
                      if (self->closed_) return;
                      if (ec) return self->close();
                      // Sends whatever arrived during the write, or stops when nothing did.
                      self->writeEvents();
                    });
}

}  // namespace orvex::server::http
