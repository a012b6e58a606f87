// The elements of a small XML file (Polygon's problem.xml) as a tree, read by a strict reader
// of the part of XML such files are written in: a declaration, comments, elements with quoted
// attributes, text, CDATA, and the five named and the numeric character references. It refuses
// what goes past that part (a document type, processing instructions inside, other entities).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ovelan::judge {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in the file's order
    std::vector<XmlElement> children;
    std::string text;      // the text directly inside, references replaced
    std::size_t line = 0;  // where its start tag is (1-based)

    // The value of attribute `key`, or `otherwise` when it has none.
    std::string attribute(const std::string& key, const std::string& otherwise = "") const;
    // The first child named `child`; nullptr when none.
    const XmlElement* first(const std::string& child) const;
    // Every child named `child`, in order.
    std::vector<const XmlElement*> all(const std::string& child) const;
};

struct XmlReading {
    bool ok = true;
    XmlElement root;
    std::size_t line = 0;  // the line of the fault when not ok
    std::string fault;     // what the reader stops at (English, for messages)
};

// Reads `text` (UTF-8, an optional byte-order mark). Not ok, with the line: a tag that does not
// close or closes another, an attribute without quotes or given twice, an unknown reference,
// a document type, text or a second element after the root.
XmlReading read_xml(const std::string& text);

}  // namespace ovelan::judge
