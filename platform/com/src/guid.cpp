/*
 * Converts GUIDs to and from their braced text form. Both directions go through 16 bytes in text
 * order and share the dash positions, so what StringFromGUID2 writes, CLSIDFromString reads back.
 * Printing uses upper-case digits; parsing accepts either case.
 */
#include <platform/com/ole.h>

namespace platform::com {

namespace {
constexpr char16_t kHex[] = u"0123456789ABCDEF";

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The 16 bytes of a GUID in text order.
void Bytes(const GUID& guid, std::uint8_t (&bytes)[16]) {
  // Most significant byte first, by shifting, so the result does not depend on the machine's byte
  // order: 0x12345678 gives 12 34 56 78.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(guid.data1 >> (24 - 8 * i));
  bytes[4] = static_cast<std::uint8_t>(guid.data2 >> 8);
  bytes[5] = static_cast<std::uint8_t>(guid.data2);
  bytes[6] = static_cast<std::uint8_t>(guid.data3 >> 8);
  bytes[7] = static_cast<std::uint8_t>(guid.data3);
  for (int i = 0; i < 8; ++i) bytes[8 + i] = guid.data4[i];
}

// A dash stands before the byte with each of these indexes, which gives digit groups of
// 8-4-4-4-12.
constexpr int kDashAfter[] = {4, 6, 8, 10};
}  // namespace

extern "C" {

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  // 32 digits, 4 dashes and 2 braces. The capacity and the returned count also include the NUL,
  // hence 39.
  constexpr int kLength = 38;
  if (buffer == nullptr || capacity < kLength + 1) return 0;
  std::uint8_t bytes[16];
  Bytes(guid, bytes);
  int at = 0;
  buffer[at++] = u'{';
  for (int i = 0; i < 16; ++i) {
    for (const int dash : kDashAfter) {
      if (i == dash) buffer[at++] = u'-';
    }
    buffer[at++] = kHex[bytes[i] >> 4];
    buffer[at++] = kHex[bytes[i] & 0xF];
  }
  buffer[at++] = u'}';
  buffer[at] = 0;
  return kLength + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::uint8_t bytes[16];
  int at = 0;
  if (text[at++] != u'{') return CO_E_CLASSSTRING;
  for (int i = 0; i < 16; ++i) {
    for (const int dash : kDashAfter) {
      if (i == dash && text[at++] != u'-') return CO_E_CLASSSTRING;
    }
    const int high = HexDigit(text[at]);
    // The second digit is read only when the first is valid, so a string that ends early is never
    // read past its NUL.
    const int low = high < 0 ? -1 : HexDigit(text[at + 1]);
    if (low < 0) return CO_E_CLASSSTRING;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    at += 2;
  }
  if (text[at] != u'}' || text[at + 1] != 0) return CO_E_CLASSSTRING;
  // The output is written only after the whole text has been accepted; a refused string leaves it
  // unchanged.
  clsid->data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
  clsid->data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  clsid->data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) clsid->data4[i] = bytes[8 + i];
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return CLSIDFromString(text, iid); }

}  // extern "C"

}  // namespace platform::com
