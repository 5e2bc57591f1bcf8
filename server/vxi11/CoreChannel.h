// The VXI-11 core channel (program 0x0607AF, version 1): links, messages
// both ways, status byte, clear and locks. A call that must wait (a read with
// nothing to return, an operation on a slot another link has locked, with
// waitlock) answers when it can, when its time runs out, or when the abort
// channel aborts it; the connection takes no other call meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Net.h"

#include "ClientCount.h"
#include "Link.h"
#include "Log.h"
#include "RpcProgram.h"

namespace orvex::server::vxi11 {

constexpr std::uint32_t kCoreProgram = 0x0607AF;
constexpr std::uint32_t kCoreVersion = 1;

class CoreChannel : public RpcProgram {
 public:
  CoreChannel(asio::io_context& io, ClientCount& clients, const Log& log, std::uint8_t serverSlot);
  ~CoreChannel() override;

  void setAbortPort(std::uint16_t port) { abortPort_ = port; }

  std::uint32_t number() const override { return kCoreProgram; }
  std::uint32_t version() const override { return kCoreVersion; }
  bool call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin& origin,
            Answer answer) override;
  void closed(unsigned connection) override;

  // device_abort from the abort channel: ends the waiting call of a link.
  // The error code of the answer.
  std::uint32_t abort(std::uint32_t link);

  struct Procedure;

 private:
  // A call's answer: its results, which begin with the error code.
  struct Reply;

  void createLink(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void write(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void read(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void readStatusByte(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void trigger(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void clear(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void remoteOrLocal(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void lock(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void unlock(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void enableServiceRequest(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void doCommand(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void destroyLink(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void createInterruptChannel(XdrReader& in, const CallOrigin& origin, const Reply& reply);
  void destroyInterruptChannel(XdrReader& in, const CallOrigin& origin, const Reply& reply);

  // The link of this id made on this connection, or nothing.
  Link* linkOf(std::uint32_t id, const CallOrigin& origin);
  // True when no other link holds the lock of this link's slot.
  bool mayUse(const Link& link) const;
  // Runs `operation` once no other link's lock keeps the link out: at once,
  // or, with waitlock, when the lock goes within lockTimeout ms; else the
  // reply is the error "locked by another link".
  void whenUnlocked(const Link& link, std::uint32_t flags, std::uint32_t lockTimeout,
                    const Reply& reply, const std::function<void()>& operation);
  // Holds the connection's call until `retry` succeeds (tried again whenever
  // a lock is released), the time runs out (then `fail` with timeoutError)
  // or the link's call is aborted (then `fail` with the abort error).
  void wait(unsigned connection, std::uint32_t link, std::uint32_t timeoutMs,
            std::uint32_t timeoutError, std::function<bool()> retry,
            std::function<void(std::uint32_t)> fail);
  void lockReleased();
  void runMessage(Link& link);
  void destroy(std::uint32_t id);

  struct Wait {
    std::uint32_t link = 0;
    std::unique_ptr<asio::steady_timer> timer;
    std::function<bool()> retry;
    std::function<void(std::uint32_t)> fail;
  };

  asio::io_context& io_;
  ClientCount& clients_;
  const Log& log_;
  std::uint8_t serverSlot_;
  std::uint16_t abortPort_ = 0;
  std::uint32_t nextLink_ = 1;
  std::map<std::uint32_t, std::unique_ptr<Link>> links_;
  std::map<std::uint8_t, std::uint32_t> locks_;  // slot -> the link holding its lock
  std::map<unsigned, Wait> waits_;               // connection -> its waiting call
};

}  // namespace orvex::server::vxi11
