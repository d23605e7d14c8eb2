// Marks what libplatform_com.so exports; everything else in it is hidden.
#pragma once

#define PLATFORM_COM_API __attribute__((visibility("default")))
