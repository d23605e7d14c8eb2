/* The second library's export mark. */
#ifndef FERRAND_EXPORT_H
#define FERRAND_EXPORT_H

#define FERRAND_EXPORT __attribute__((visibility("default")))

#endif
