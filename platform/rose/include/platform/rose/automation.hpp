// The stand-in as an outside application: the "Rose.Application" class object in this process,
// the running object, and the per-kind dispatch tables made from the member table.
#pragma once

#include <platform/rose/fixture.hpp>

#include <functional>

namespace platform::rose {

// Makes the application a "Rose.Application" creation answers.
using ApplicationProvider = std::function<ArenaRef()>;

// An application as a user starts it: an empty model that holds the default property sets of
// the tools of a Rose install, and the version text of
// HKCU\Software\XmiToolkit\RoseStandin "Version", else "7.0.9420.17".
ROSE_API ArenaRef DefaultApplication();

// Enters the class object for CLSID Rose.Application with ProgID "Rose.Application" in this
// process (never in the registry file). Again: replaces the provider.
ROSE_API com::HRESULT RegisterApplicationClass(ApplicationProvider provider = DefaultApplication);
// Revokes it: creation then fails as for a class nobody registered.
ROSE_API void Unregister();
// The class object answers hr to every creation until called with S_OK.
ROSE_API void FailCreation(com::HRESULT hr);

// Attaching: the application as the running object Rose.Application, and revoking it.
ROSE_API com::HRESULT RegisterActive(Arena& arena);
ROSE_API void RevokeActive(Arena& arena);

// The node behind an automation object of the stand-in, or none (another object, another kind).
ROSE_API Node* NodeOf(com::IUnknown* object);

// QueryInterface for that interface on that item is refused (E_NOINTERFACE).
ROSE_API void RefuseInterface(const Node& item, const com::IID& iid);

}  // namespace platform::rose
