/* One part per library, each in a source file of its own that includes that library's header and
   calls names the other libraries export too. Each answers 0 when every call reached its library. */
#ifndef XMI_CONSUMER_PARTS_H
#define XMI_CONSUMER_PARTS_H

int UseKestrom(void);
int UseFerrand(void);
int UseTylbur(void);

#endif
