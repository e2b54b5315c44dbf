#!/usr/bin/env python3
"""Writes the C++ source that holds the report page's template.

The template (report/page/report.html) gets Vega and the page's script
inlined in place of its /*@vega@*/ and /*@page@*/ markers, and Vega's
version in place of @vega_version@; the report's JSON goes where
/*@data@*/ stands, at run time. The source holds the page as raw string
literals of at most CHUNK bytes each (ISO C++ promises 65,536), cut
between characters, and kDataPart, the index of the first part after the
data.

usage: embed_page.py TEMPLATE PAGE_JS VEGA_JS VEGA_VERSION OUTPUT
"""

import re
import sys

CHUNK = 60000
DELIMITER = "vreport"
MARKERS = ("/*@vega@*/", "/*@page@*/", "/*@data@*/")


def fail(message):
    sys.exit("embed_page.py: " + message)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def check_inlinable(name, script):
    """A script inside <script> must not close it or open a comment."""
    if re.search(r"</script|<!--", script, re.IGNORECASE):
        fail(name + " holds </script or <!--, which would end its <script> early")


def chunks(text):
    """Pieces of at most CHUNK bytes in UTF-8, cut between characters."""
    data = text.encode("utf-8")
    start = 0
    while start < len(data):
        end = min(start + CHUNK, len(data))
        while end < len(data) and (data[end] & 0xC0) == 0x80:
            end -= 1
        yield data[start:end].decode("utf-8")
        start = end


def literal(piece):
    return 'R"' + DELIMITER + "(" + piece + ")" + DELIMITER + '"sv'


def main():
    if len(sys.argv) != 6:
        fail("usage: embed_page.py TEMPLATE PAGE_JS VEGA_JS VEGA_VERSION OUTPUT")
    template_path, page_path, vega_path, vega_version, output = sys.argv[1:]
    template, page, vega = read(template_path), read(page_path), read(vega_path)
    for marker in MARKERS:
        if template.count(marker) != 1:
            fail(template_path + " must hold " + marker + " once")
    check_inlinable(vega_path, vega)
    check_inlinable(page_path, page)
    html = (template.replace("@vega_version@", vega_version)
            .replace("/*@vega@*/", vega).replace("/*@page@*/", page))
    head, tail = html.split("/*@data@*/")
    if ")" + DELIMITER + '"' in html:
        fail("the page holds the raw string delimiter )" + DELIMITER + '"')
    head_parts, tail_parts = list(chunks(head)), list(chunks(tail))
    parts = ",\n".join(literal(p) for p in head_parts + tail_parts)
    source = (
        "// Written by report/embed_page.py from " + template_path.rsplit("/", 1)[-1] +
        ", the page's script and Vega " + vega_version + ": do not edit.\n"
        '#include "report/report_page_template.h"\n\n'
        "namespace velmora::report {\n\n"
        "using namespace std::string_view_literals;\n\n"
        "const std::string_view kPageParts[] = {\n" + parts + "};\n\n"
        "const std::size_t kPagePartCount = " + str(len(head_parts) + len(tail_parts)) + ";\n"
        "const std::size_t kDataPart = " + str(len(head_parts)) + ";\n\n"
        "}  // namespace velmora::report\n")
    with open(output, "w", encoding="utf-8") as file:
        file.write(source)


if __name__ == "__main__":
    main()
