/*
 * Implements the VXI-11 core channel: links, their message buffers, per-slot locks and waits. call
 * finds the procedure in a table and gives the handler a Reply that knows how many zero words
 * follow an error code, so each failure has the size of that procedure's result. Links live in
 * links_ by id and belong to the RPC connection that made them. waits_ holds one pending wait per
 * connection, either for a lock, which lockReleased retries, or for a reply, which only its time
 * or an abort ends. Writes gather bytes until END; runMessage then runs the lines and queues their
 * replies for read.
 */
#include "CoreChannel.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "DeviceName.h"
#include "Executor.h"
#include "StatusRegisters.h"

namespace orvex::server::vxi11 {

namespace {

// The errors of the core and abort channels.
enum Error : std::uint32_t {
  kNoError = 0,
  kDeviceNotAccessible = 3,
  kInvalidLink = 4,
  kChannelNotEstablished = 6,
  kNotSupported = 8,
  kOutOfResources = 9,
  kLockedByAnother = 11,
  kNoLockHeld = 12,
  kIoTimeout = 15,
  kIoError = 17,
  kAborted = 23,
};

// Operation flags.
constexpr std::uint32_t kWaitLock = 0x01;
constexpr std::uint32_t kEnd = 0x08;
constexpr std::uint32_t kTermCharSet = 0x80;
// Why a read ended.
constexpr std::uint32_t kReasonRequestCount = 0x01;
constexpr std::uint32_t kReasonTermChar = 0x02;
constexpr std::uint32_t kReasonEnd = 0x04;

// The status byte's "message available" bit: a reply waits to be read.
constexpr std::uint8_t kMessageAvailable = 0x10;

// The largest device write a link asks for, told to the client at
// create_link. Some clients set END only on a last piece of at most 1024
// bytes, whatever size they were told: with 1024 every message of theirs
// ends with END. Larger writes are taken all the same, up to kMostWrite.
constexpr std::uint32_t kMostReceive = 1024;
constexpr std::uint32_t kMostWrite = 64 * 1024;
// The longest message (the writes up to END) run as command lines, and the
// most reply bytes a link keeps unread; a write beyond that is refused.
constexpr std::size_t kMostMessage = std::size_t{1024} * 1024;
constexpr std::size_t kMostUnread = std::size_t{1024} * 1024;
// Bounds of the variable-length arguments.
constexpr std::size_t kMostDeviceName = 256;
constexpr std::size_t kMostHandle = 40;
constexpr std::size_t kMostDocmdData = std::size_t{64} * 1024;

// The arguments of the calls that take a link, flags and both timeouts.
struct GenericParameters {
  std::uint32_t link = 0;
  std::uint32_t flags = 0;
  std::uint32_t lockTimeout = 0;
  std::uint32_t ioTimeout = 0;
};

GenericParameters readGeneric(XdrReader& in) {
  GenericParameters p;
  p.link = in.u32();
  p.flags = in.u32();
  p.lockTimeout = in.u32();
  p.ioTimeout = in.u32();
  return p;
}

}  // namespace

struct CoreChannel::Reply {
  Answer answer;
  // create_link's results after the error code are link id, abort port and largest receive, so its
  // failures carry 3 zero words. read's failures carry 2: the reason and an empty data length.
  unsigned errorWords;  // the zero words that follow the error code of a failure

  void error(std::uint32_t code) const {
    XdrWriter out;
    out.u32(code);
    for (unsigned i = 0; i < errorWords; ++i) out.u32(0);
    answer(AcceptStatus::Success, out.take());
  }
  void results(XdrWriter& out) const { answer(AcceptStatus::Success, out.take()); }
  void garbage() const { answer(AcceptStatus::GarbageArguments, {}); }
};

struct CoreChannel::Procedure {
  std::uint32_t number;
  void (CoreChannel::*run)(XdrReader&, const CallOrigin&, const Reply&);
  unsigned errorWords;
};

namespace {

using P = CoreChannel::Procedure;

}  // namespace

bool CoreChannel::call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin& origin,
                       Answer answer) {
  // Procedures 16 and 17 share one handler. Numbers not in the table, such as 21 and 24, make call
  // return false.
  static constexpr P kProcedures[] = {
      {10, &CoreChannel::createLink, 3},
      {11, &CoreChannel::write, 1},
      {12, &CoreChannel::read, 2},
      {13, &CoreChannel::readStatusByte, 1},
      {14, &CoreChannel::trigger, 0},
      {15, &CoreChannel::clear, 0},
      {16, &CoreChannel::remoteOrLocal, 0},
      {17, &CoreChannel::remoteOrLocal, 0},
      {18, &CoreChannel::lock, 0},
      {19, &CoreChannel::unlock, 0},
      {20, &CoreChannel::enableServiceRequest, 0},
      {22, &CoreChannel::doCommand, 1},
      {23, &CoreChannel::destroyLink, 0},
      {25, &CoreChannel::createInterruptChannel, 0},
      {26, &CoreChannel::destroyInterruptChannel, 0},
  };
  if (procedure == 0) {  // NULL
    answer(AcceptStatus::Success, {});
    return true;
  }
  for (const P& p : kProcedures) {
    if (p.number == procedure) {
      (this->*p.run)(arguments, origin, Reply{std::move(answer), p.errorWords});
      return true;
    }
  }
  return false;
}

CoreChannel::CoreChannel(asio::io_context& io, ClientCount& clients, const Log& log,
                         std::uint8_t serverSlot)
    : io_(io), clients_(clients), log_(log), serverSlot_(serverSlot) {}

CoreChannel::~CoreChannel() = default;

Link* CoreChannel::linkOf(std::uint32_t id, const CallOrigin& origin) {
  const auto found = links_.find(id);
  // An id made on another RPC connection is treated as unknown, so calls through linkOf touch only
  // the caller's own links.
  if (found == links_.end() || found->second->connection != origin.connection) return nullptr;
  return found->second.get();
}

bool CoreChannel::mayUse(const Link& link) const {
  const auto lock = locks_.find(link.client.slot);
  // Locks are per slot: a link may act when no link holds its slot's lock, or when it holds that
  // lock itself.
  return lock == locks_.end() || lock->second == link.id;
}

void CoreChannel::whenUnlocked(const Link& link, std::uint32_t flags, std::uint32_t lockTimeout,
                               const Reply& reply, const std::function<void()>& operation) {
  if (mayUse(link)) return operation();
  // Without the wait-lock flag, or with a zero lock timeout, a locked slot is refused at once.
  // Otherwise the operation is retried after each lock release until the lock timeout ends.
  if ((flags & kWaitLock) == 0 || lockTimeout == 0) return reply.error(kLockedByAnother);
  const std::uint32_t id = link.id;
  wait(
      link.connection, id, lockTimeout, kLockedByAnother,
      [this, id, operation] {
        const auto found = links_.find(id);
        // The link may have been destroyed in the meantime, or another link may have taken the
        // lock first. Returning false keeps the wait going.
        if (found == links_.end() || !mayUse(*found->second)) return false;
        operation();
        return true;
      },
      [reply](std::uint32_t error) { reply.error(error); });
}

void CoreChannel::wait(unsigned connection, std::uint32_t link, std::uint32_t timeoutMs,
                       std::uint32_t timeoutError, std::function<bool()> retry,
                       std::function<void(std::uint32_t)> fail) {
  Wait& waiting = waits_[connection];
  waiting.link = link;
  waiting.retry = std::move(retry);
  waiting.fail = std::move(fail);
  waiting.timer = std::make_unique<asio::steady_timer>(io_);
  waiting.timer->expires_after(std::chrono::milliseconds(timeoutMs));
  // On expiry the wait is removed and failed with the given error. A cancelled timer, after an
  // answer, an abort or a close, returns without touching waits_.
  waiting.timer->async_wait([this, connection, timeoutError](const error_code& ec) {
    if (ec) return;  // cancelled: answered or gone
    const auto found = waits_.find(connection);
    if (found == waits_.end()) return;
    const auto fail = std::move(found->second.fail);
    waits_.erase(found);
    fail(timeoutError);
  });
}

void CoreChannel::lockReleased() {
  // The connections are collected first because retrying erases entries of waits_ and may add new
  // ones. Waits without retry are reply waits, which a lock release does not end.
  std::vector<unsigned> waiting;
  for (const auto& [connection, w] : waits_) {
    if (w.retry) waiting.push_back(connection);
  }
  for (const unsigned connection : waiting) {
    const auto found = waits_.find(connection);
    if (found == waits_.end()) continue;
    const auto retry = found->second.retry;
    // Taken out first: the retried operation may wait again.
    auto timer = std::move(found->second.timer);
    auto fail = std::move(found->second.fail);
    const std::uint32_t link = found->second.link;
    waits_.erase(found);
    // Cancelling the old timer makes its handler return without failing the wait.
    timer->cancel();
    if (retry()) continue;
    // A retry that started a new wait, such as a read that found no reply, already holds the
    // connection's entry.
    if (waits_.count(connection) != 0) continue;
    // Still kept out: back to waiting, with the time it had.
    Wait& again = waits_[connection];
    again.link = link;
    again.retry = retry;
    again.fail = std::move(fail);
    // The new timer keeps the old expiry, so a 2000 ms lock timeout stays 2000 ms in total however
    // many releases come in between.
    const auto expiry = timer->expiry();
    again.timer = std::make_unique<asio::steady_timer>(io_);
    again.timer->expires_at(expiry);
    again.timer->async_wait([this, connection](const error_code& ec) {
      if (ec) return;
      const auto still = waits_.find(connection);
      if (still == waits_.end()) return;
      const auto failed = std::move(still->second.fail);
      waits_.erase(still);
      failed(kLockedByAnother);
    });
  }
}

std::uint32_t CoreChannel::abort(std::uint32_t link) {
  // At most one wait ends: the first one found for the link, failed with the aborted error. The
  // link itself stays, and a link with no wait still gets no error.
  if (links_.count(link) == 0) return kInvalidLink;
  for (auto it = waits_.begin(); it != waits_.end(); ++it) {
    if (it->second.link != link) continue;
    it->second.timer->cancel();
    const auto fail = std::move(it->second.fail);
    waits_.erase(it);
    fail(kAborted);
    break;
  }
  return kNoError;
}

void CoreChannel::closed(unsigned connection) {
  // The connection is gone, so its wait is dropped without calling its fail callback.
  const auto waiting = waits_.find(connection);
  if (waiting != waits_.end()) {
    waiting->second.timer->cancel();
    waits_.erase(waiting);
  }
  std::vector<std::uint32_t> owned;
  for (const auto& [id, link] : links_) {
    if (link->connection == connection) owned.push_back(id);
  }
  // The ids are collected first because destroy erases from links_.
  for (const std::uint32_t id : owned) destroy(id);
}

void CoreChannel::destroy(std::uint32_t id) {
  const auto found = links_.find(id);
  if (found == links_.end()) return;
  const unsigned number = found->second->number;
  bool released = false;
  for (auto lock = locks_.begin(); lock != locks_.end();) {
    if (lock->second == id) {
      lock = locks_.erase(lock);
      released = true;
    } else {
      ++lock;
    }
  }
  links_.erase(found);
  // Each link took one client place at create_link; it is given back here.
  clients_.leave();
  log_.event("client " + std::to_string(number) + " disconnected (VXI-11 link " +
             std::to_string(id) + ")");
  // Lock waiters are retried only after the link is gone, so it no longer counts as a holder.
  if (released) lockReleased();
}

void CoreChannel::createLink(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  in.i32();  // the client's own id, of no use here
  const bool lockDevice = in.boolean();
  const std::uint32_t lockTimeout = in.u32();
  const std::string device(in.opaque(kMostDeviceName));
  if (!in.ok()) return reply.garbage();
  // The slot comes from the device name, with serverSlot_ passed along. An unknown name is refused
  // before any client place is taken.
  const std::optional<std::uint8_t> slot = slotOfDevice(device, serverSlot_);
  if (!slot) {
    log_.event("VXI-11 link to '" + device + "' refused: no such device (inst0 or slotN)");
    return reply.error(kDeviceNotAccessible);
  }
  const std::optional<unsigned> number = clients_.admit();
  if (!number) {
    log_.event("VXI-11 link to '" + device + "' refused: " + std::to_string(clients_.most()) +
               " clients are connected already");
    return reply.error(kOutOfResources);
  }
  auto link = std::make_unique<Link>();
  link->id = nextLink_++;
  link->number = *number;
  link->connection = origin.connection;
  link->client.slot = *slot;
  const std::uint32_t id = link->id;
  // made stays valid after the move because the Link lives on the heap and the map owns only the
  // pointer.
  Link& made = *link;
  links_.emplace(id, std::move(link));
  log_.event("client " + std::to_string(*number) + " connected over VXI-11 (link " +
             std::to_string(id) + ", " + device + ", slot " + std::to_string(*slot) + ")");
  const auto created = [this, id, reply] {
    XdrWriter out;
    out.u32(kNoError).u32(id).u32(abortPort_).u32(kMostReceive);
    reply.results(out);
  };
  if (!lockDevice) return created();
  // With lock_device the new link waits for its slot's lock, as a lock call would. The inner Reply
  // ignores the status it gets. On any failure it destroys the new link and answers the caller
  // with locked-by-another, so a refused create_link leaves no link behind.
  whenUnlocked(made, kWaitLock, lockTimeout,
               Reply{[this, id, reply](AcceptStatus, const std::string&) {
                       // Not locked in time: no link.
                       destroy(id);
                       reply.error(kLockedByAnother);
                     },
                     0},
               [this, id, created] {
                 locks_[links_.at(id)->client.slot] = id;
                 created();
               });
}

void CoreChannel::write(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const std::uint32_t id = in.u32();
  in.u32();  // io_timeout: a write never waits for the module
  const std::uint32_t lockTimeout = in.u32();
  const std::uint32_t flags = in.u32();
  const std::string data(in.opaque(kMostWrite));
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(id, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  whenUnlocked(*link, flags, lockTimeout, reply, [this, id, flags, data, reply] {
    Link& l = *links_.at(id);
    // Once 1 MiB of replies waits unread, each further write gets an I/O error until reads drain
    // it.
    if (l.replyBytes >= kMostUnread) return reply.error(kIoError);
    // A message past 1 MiB is dropped whole: the bytes so far are cleared and later pieces are
    // discarded until END, where runMessage reports the overrun.
    if (l.inputOverrun || l.input.size() + data.size() > kMostMessage) {
      l.inputOverrun = true;
      l.input.clear();
    } else {
      l.input += data;
    }
    if ((flags & kEnd) != 0) runMessage(l);
    XdrWriter out;
    // The count is every byte of this write, even when the bytes were discarded.
    out.u32(kNoError).u32(static_cast<std::uint32_t>(data.size()));
    reply.results(out);
  });
}

void CoreChannel::runMessage(Link& link) {
  if (link.inputOverrun) {
    log_.trace(link.number, "<<", "(message longer than 1048576 bytes dropped)");
    link.client.report(ScpiError::InputBufferOverrun);
    link.inputOverrun = false;
    link.input.clear();
    return;
  }
  std::string_view message = link.input;
  // One final newline ends the message and is not an empty last line. "*IDN?\n:VOLT?\n" runs two
  // lines, and their two replies, each followed by a newline, are queued as one entry.
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string replies;
  // The message's lines, each run as a raw-socket client's line would be.
  while (true) {
    const std::size_t lf = message.find('\n');
    std::string_view line = message.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    log_.trace(link.number, "<<", line);
    if (auto reply = executeLine(link.client, line)) {
      log_.trace(link.number, ">>", *reply);
      replies += *reply;
      replies += '\n';
    }
    if (lf == std::string_view::npos) break;
    message.remove_prefix(lf + 1);
  }
  link.input.clear();
  if (!replies.empty()) {
    link.replyBytes += replies.size();
    // Lines without a reply add nothing, so a message made only of commands queues no entry.
    link.replies.push_back(std::move(replies));
  }
}

void CoreChannel::read(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const std::uint32_t id = in.u32();
  const std::uint32_t requestSize = in.u32();
  const std::uint32_t ioTimeout = in.u32();
  const std::uint32_t lockTimeout = in.u32();
  const std::uint32_t flags = in.u32();
  const char termChar = static_cast<char>(in.u32() & 0xFF);
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(id, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  whenUnlocked(*link, flags, lockTimeout, reply, [=, this] {
    Link& l = *links_.at(id);
    if (l.replies.empty()) {
      // Only this link's own writes make a reply, and this connection
      // sends none while it waits: the wait ends by its time or an abort.
      if (ioTimeout == 0) return reply.error(kIoTimeout);
      return wait(l.connection, id, ioTimeout, kIoTimeout, nullptr,
                  [reply](std::uint32_t error) { reply.error(error); });
    }
    std::string& front = l.replies.front();
    // With front "1.5\n" and a request of 2 bytes, 2 bytes go out with only the request-count
    // reason, and ".5\n" stays queued. With term char '\n' set and a request of 100, all 4 bytes
    // go out with the term-char and END reasons.
    std::size_t size = std::min<std::size_t>(front.size(), requestSize);
    std::uint32_t reason = 0;
    if ((flags & kTermCharSet) != 0) {
      const std::size_t at = front.find(termChar);
      if (at != std::string::npos && at < size) {
        size = at + 1;
        reason |= kReasonTermChar;
      }
    }
    if (size == front.size()) reason |= kReasonEnd;
    if (size == requestSize) reason |= kReasonRequestCount;
    XdrWriter out;
    out.u32(kNoError).u32(reason).opaque(std::string_view(front).substr(0, size));
    // replyBytes falls by what was sent, so write's unread cap counts only bytes still queued.
    l.replyBytes -= size;
    if (size == front.size()) {
      l.replies.pop_front();
    } else {
      front.erase(0, size);
    }
    reply.results(out);
  });
}

void CoreChannel::readStatusByte(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const GenericParameters p = readGeneric(in);
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(p.link, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  whenUnlocked(*link, p.flags, p.lockTimeout, reply, [this, id = p.link, reply] {
    const Link& l = *links_.at(id);
    // The status byte comes from the client's registers, given whether any error is queued.
    // Message available is added while a reply is queued, and request service when any set bit is
    // enabled.
    std::uint8_t value = l.client.status.statusByte(l.client.errors.count() > 0);
    if (!l.replies.empty()) value |= kMessageAvailable;
    if ((value & l.client.status.serviceEnable()) != 0) value |= StatusRegisters::kRequestService;
    XdrWriter out;
    out.u32(kNoError).u32(value);
    reply.results(out);
  });
}

void CoreChannel::trigger(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const GenericParameters p = readGeneric(in);
  if (!in.ok()) return reply.garbage();
  if (linkOf(p.link, origin) == nullptr) return reply.error(kInvalidLink);
  // The module has nothing a trigger would start.
  reply.error(kNotSupported);
}

void CoreChannel::clear(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const GenericParameters p = readGeneric(in);
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(p.link, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  whenUnlocked(*link, p.flags, p.lockTimeout, reply, [this, id = p.link, reply] {
    Link& l = *links_.at(id);
    // Device clear drops partial input and every unread reply, but leaves the error queue and
    // status registers as they are.
    l.input.clear();
    l.inputOverrun = false;
    l.replies.clear();
    l.replyBytes = 0;
    log_.trace(l.number, "<<", "(device clear)");
    reply.error(kNoError);
  });
}

void CoreChannel::remoteOrLocal(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const GenericParameters p = readGeneric(in);
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(p.link, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  // The module has no front panel to lock out or give back: accepted.
  whenUnlocked(*link, p.flags, p.lockTimeout, reply, [reply] { reply.error(kNoError); });
}

void CoreChannel::lock(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const std::uint32_t id = in.u32();
  const std::uint32_t flags = in.u32();
  const std::uint32_t lockTimeout = in.u32();
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(id, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  whenUnlocked(*link, flags, lockTimeout, reply, [this, id, reply] {
    // Locking again while already holding the lock also succeeds, since mayUse lets the holder
    // through.
    locks_[links_.at(id)->client.slot] = id;
    reply.error(kNoError);
  });
}

void CoreChannel::unlock(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const std::uint32_t id = in.u32();
  if (!in.ok()) return reply.garbage();
  Link* link = linkOf(id, origin);
  if (link == nullptr) return reply.error(kInvalidLink);
  const auto held = locks_.find(link->client.slot);
  // Only the link holding its slot's lock can unlock; any other link gets no-lock-held.
  if (held == locks_.end() || held->second != id) return reply.error(kNoLockHeld);
  locks_.erase(held);
  reply.error(kNoError);
  // The answer goes out first. The waiters are then retried and may answer their own calls.
  lockReleased();
}

void CoreChannel::enableServiceRequest(XdrReader& in, const CallOrigin& origin,
                                       const Reply& reply) {
  const std::uint32_t id = in.u32();
  const bool enable = in.boolean();
  // The handle is read only to check the argument framing.
  in.opaque(kMostHandle);
  if (!in.ok()) return reply.garbage();
  if (linkOf(id, origin) == nullptr) return reply.error(kInvalidLink);
  // Service requests would go over the interrupt channel, which the server
  // does not open: turning them off is all there is to do.
  reply.error(enable ? kNotSupported : kNoError);
}

void CoreChannel::doCommand(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const std::uint32_t id = in.u32();
  for (int i = 0; i < 6; ++i) in.u32();  // flags, timeouts, cmd, network order, size
  in.opaque(kMostDocmdData);
  if (!in.ok()) return reply.garbage();
  if (linkOf(id, origin) == nullptr) return reply.error(kInvalidLink);
  reply.error(kNotSupported);
}

void CoreChannel::destroyLink(XdrReader& in, const CallOrigin& origin, const Reply& reply) {
  const std::uint32_t id = in.u32();
  if (!in.ok()) return reply.garbage();
  if (linkOf(id, origin) == nullptr) return reply.error(kInvalidLink);
  destroy(id);
  reply.error(kNoError);
}

void CoreChannel::createInterruptChannel(XdrReader& in, const CallOrigin&, const Reply& reply) {
  // The five words are read only to check the argument framing.
  for (int i = 0; i < 5; ++i) in.u32();
  if (!in.ok()) return reply.garbage();
  reply.error(kNotSupported);
}

void CoreChannel::destroyInterruptChannel(XdrReader&, const CallOrigin&, const Reply& reply) {
  // No interrupt channel is ever created, so destroying one always fails.
  reply.error(kChannelNotEstablished);
}

}  // namespace orvex::server::vxi11
