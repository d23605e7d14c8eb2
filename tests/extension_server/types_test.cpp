// Creation, registration, and the type answers of every class through every face.
#include "support.hpp"

#include <platform/com/registry.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sarnec::test {
namespace {

using namespace platform::com;

// One interface reduced to plain function pointers, so the tests can loop over interfaces of
// different C++ types. CallsOf fills it with lambdas that capture nothing, which is what lets them
// convert to these pointers.
struct FaceCalls {
  const IID* iid;
  std::u16string (*typeName)(IUnknown*);
  VARIANT_BOOL (*isType)(IUnknown*, BSTR);
};

template <class I>
FaceCalls CallsOf() {
  return {&IidOf<I>(),
          [](IUnknown* object) {
            Bstr name;
            if constexpr (requires(I& face) { face.get_TypeUML(nullptr); }) {
              EXPECT_EQ(Face<I>(object)->get_TypeUML(name.Out()), S_OK);
            } else {
              EXPECT_EQ(Face<I>(object)->TypeUML(name.Out()), S_OK);
            }
            return std::u16string(name.View());
          },
          [](IUnknown* object, BSTR type) {
            // Starts at 1, which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a method
            // that returns S_OK without writing its answer fails the comparison whichever value is
            // expected.
            VARIANT_BOOL answer = 1;
            EXPECT_EQ(Face<I>(object)->IsUMLType(type, &answer), S_OK);
            return answer;
          }};
}

const FaceCalls kElementFace = CallsOf<_YelModelElement>();
const FaceCalls kNamespaceFace = CallsOf<_YelNamespace>();
const FaceCalls kPackageFace = CallsOf<_YelPackage>();
const FaceCalls kDiagramFace = CallsOf<_YelDiagram>();

struct ClassRow {
  const char16_t* progId;
  const CLSID* clsid;
  // The front entry is the interface that IDispatch must lead to. The list must be complete, since
  // an interface missing from it is expected to answer E_NOINTERFACE.
  std::vector<const FaceCalls*> faces;
  std::vector<std::u16string> trueNames;  // the class's own name first
};

const std::vector<ClassRow>& Classes() {
  static const std::vector<ClassRow> rows = {
      {u"Sarnec.YelModelElement", &CLSID_YelModelElement, {&kElementFace}, {u"YelModelElement"}},
      {u"Sarnec.YelNamespace", &CLSID_YelNamespace, {&kNamespaceFace, &kElementFace}, {u"YelNamespace", u"YelModelElement"}},
      {u"Sarnec.YelPackage", &CLSID_YelPackage, {&kPackageFace, &kElementFace, &kNamespaceFace},
       {u"YelPackage", u"YelNamespace", u"YelModelElement"}},
      {u"Sarnec.YelDiagram", &CLSID_YelDiagram, {&kDiagramFace, &kElementFace}, {u"YelDiagram", u"YelModelElement"}},
  };
  return rows;
}

TEST(Types, EveryFaceAnswersTheClassNameAndItsChain) {
  // The last four are no class names: two are wrong in case, one is empty and one has a trailing
  // space, so the match must be exact. For YelPackage the first three answer true and the other
  // five false.
  const std::u16string candidates[] = {u"YelModelElement", u"YelNamespace", u"YelPackage", u"YelDiagram",
                                       u"yelmodelelement", u"YELDIAGRAM",    u"",           u"YelModelElement "};
  for (const ClassRow& row : Classes()) {
    SCOPED_TRACE(ToUtf8(row.progId));
    ComPtr<IUnknown> object = Create<IUnknown>(row.progId);
    ASSERT_TRUE(object);
    for (const FaceCalls* face : row.faces) {
      EXPECT_EQ(face->typeName(object.Get()), row.trueNames.front());
      for (const std::u16string& candidate : candidates) {
        const bool expected = std::find(row.trueNames.begin(), row.trueNames.end(), candidate) != row.trueNames.end();
        EXPECT_EQ(face->isType(object.Get(), Text(candidate).Get()), expected ? VARIANT_TRUE : VARIANT_FALSE)
            << ToUtf8(candidate);
      }
    }
  }
}

TEST(Types, FacesAnswerOneIdentityAndOnlyTheTableOnes) {
  const IID* all[] = {&IID__YelModelElement, &IID__YelNamespace, &IID__YelPackage, &IID__YelDiagram};
  for (const ClassRow& row : Classes()) {
    SCOPED_TRACE(ToUtf8(row.progId));
    ComPtr<IUnknown> object = Create<IUnknown>(row.progId);
    ComPtr<IUnknown> identity;
    // COM requires a query for IUnknown to give the same pointer from whichever interface of an
    // object it is made. Each face's own answer is compared with this one below.
    ASSERT_EQ(object.As(identity), S_OK);
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(object.As(dispatch), S_OK);
    for (const IID* iid : all) {
      const bool implemented = std::any_of(row.faces.begin(), row.faces.end(),
                                           [&](const FaceCalls* face) { return *face->iid == *iid; });
      ComPtr<IUnknown> face;
      EXPECT_EQ(object->QueryInterface(*iid, face.OutVoid()), implemented ? S_OK : E_NOINTERFACE);
      if (!implemented) continue;
      ComPtr<IUnknown> back;
      ASSERT_EQ(face.As(back), S_OK);
      EXPECT_EQ(back, identity);
    }
    // IDispatch is the default interface.
    ComPtr<IUnknown> byDefault;
    ASSERT_EQ(object->QueryInterface(*row.faces.front()->iid, byDefault.OutVoid()), S_OK);
    // The two pointers have different static types, so they are compared as raw addresses.
    EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(byDefault.Get()));
  }
}

TEST(Creation, ByClassIdAndProgIdAggregationRefused) {
  for (const ClassRow& row : Classes()) {
    SCOPED_TRACE(ToUtf8(row.progId));
    ComPtr<IUnknown> byId;
    EXPECT_EQ(CoCreateInstance(*row.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, byId.OutVoid()), S_OK);
    EXPECT_TRUE(byId);
    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(row.progId, &found), S_OK);
    EXPECT_EQ(found, *row.clsid);
    ComPtr<IUnknown> aggregated;
    // A non-null outer object asks for aggregation. The object just created plays that part, and
    // the refusal must also leave the output pointer empty.
    EXPECT_EQ(CoCreateInstance(*row.clsid, byId.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown, aggregated.OutVoid()),
              CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(aggregated);
    CLSID versioned{};
    // The ProgIDs carry no version, so Sarnec.YelPackage.1 must not resolve; any failure code will
    // do.
    EXPECT_NE(CLSIDFromProgID((std::u16string(row.progId) + u".1").c_str(), &versioned), S_OK);
  }
}

std::u16string Key(const GUID& guid) {
  // The text form has 38 characters with its braces and hyphens, so 40 leaves room for the
  // terminating null.
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

TEST(Registration, ClassKeysTypeLibraryAndUnregistration) {
  using namespace platform::com::registry;
  for (const ClassRow& row : Classes()) {
    SCOPED_TRACE(ToUtf8(row.progId));
    const std::u16string classKey = u"CLSID\\" + Key(*row.clsid);
    EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, row.progId, u""), row.progId);
    EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, classKey, u""), row.progId);
    EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, classKey + u"\\ProgID", u""), row.progId);
    EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, classKey + u"\\TypeLib", u""), Key(LIBID_Sarnec));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::u16string(row.progId) + u".1"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::u16string(row.progId) + u"\\CurVer"));
  }
  const std::u16string library = u"TypeLib\\" + Key(LIBID_Sarnec);
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, library + u"\\1.0", u""), u"Sarnec");

  // RTLD_NOLOAD returns a handle only if the library is already in the process, so the calls below
  // reach the loaded server and not a fresh copy. The handle adds a reference, which dlclose gives
  // back.
  void* server = dlopen(LibraryPath("Sarnec").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(server, nullptr);
  auto unregister = reinterpret_cast<HRESULT (*)()>(dlsym(server, "DllUnregisterServer"));
  auto reregister = reinterpret_cast<HRESULT (*)()>(dlsym(server, "DllRegisterServer"));
  ASSERT_EQ(unregister(), S_OK);
  for (const ClassRow& row : Classes()) {
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, row.progId));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\" + Key(*row.clsid)));
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, library));
  // A class from the lissow namespace must survive: unregistering removes this server's own keys,
  // not the whole CLSID branch.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\" + Key(lissow::CLSID_UMLObjectCollection)));
  // The keys must be put back, because other tests create their objects by ProgID. The creation at
  // the end shows that the restored entries work.
  EXPECT_EQ(reregister(), S_OK);
  dlclose(server);
  EXPECT_TRUE(Create<IUnknown>(u"Sarnec.YelDiagram"));
}

}  // namespace
}  // namespace sarnec::test
