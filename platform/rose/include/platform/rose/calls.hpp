// What one application records about the calls made on it and the faults tests inject:
// failing members, refused creations, the call log, and whether the application was closed.
#pragma once

#include <platform/com/unknown.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::rose {

using DISPID = std::int32_t;

// How a member is called: get (property get or method with a result), put, method.
enum AccessFlag : std::uint8_t { kGet = 1, kPut = 2, kMethod = 4 };

// Where a fault or refusal applies: an item by uid, or every object of a kind by kind text.
struct CallSite {
  std::string who;
  DISPID dispid = 0;
};

struct Fault {
  CallSite site;
  std::int32_t scode;
  std::string description;
  int after = 0;    // calls that pass before the first failure
  int times = -1;   // failures, -1 for every call after that
  int seen = 0;
};

struct CallRecord {
  std::string who;
  DISPID dispid;
  std::uint8_t access;
  std::vector<std::string> args;
  std::string outcome;  // the result as text, or "error <hex>"
};

// How the caller got the application.
enum class Source : std::uint8_t { Fixture, ClassObject, RunningObject };

struct RefusedInterface {
  std::string who;
  com::GUID iid;
};

struct CallState {
  std::vector<Fault> faults;
  std::vector<CallSite> refusedCreations;
  bool logging = false;
  std::vector<CallRecord> log;
  bool noCurrentModel = false;
  int closes = 0;  // 212 calls; after the first every call is refused
  std::vector<RefusedInterface> refusedInterfaces;
  Source source = Source::Fixture;
  std::uint32_t activeToken = 0;  // registered as the running object when not 0
};

}  // namespace platform::rose
