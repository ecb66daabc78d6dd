#pragma once
// A task definition read back by libxml2, as UTF-16LE bytes, the form the scheduler receives it in,
// with XPath queries in the task schema's namespace ("t:").
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>
#include <vector>

#include "text/Text.h"

class TaskXml {
public:
    explicit TaskXml(const String& xml)
    {
        std::string bytes;
        for (char16_t unit : xml) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        doc_.reset(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "task.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (doc_) {
            context_.reset(xmlXPathNewContext(doc_.get()));
            xmlXPathRegisterNs(context_.get(), BAD_CAST "t",
                               BAD_CAST "http://schemas.microsoft.com/windows/2004/02/mit/task");
        }
    }
    bool Parsed() const { return doc_ != nullptr; }

    // The text of every node the path selects, in document order.
    std::vector<String> All(const char* path) const
    {
        std::vector<String> texts;
        if (!context_)
            return texts;
        const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
            xmlXPathEvalExpression(BAD_CAST path, context_.get()), xmlXPathFreeObject);
        if (!found || !found->nodesetval)
            return texts;
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            texts.push_back(FromUtf8(content ? reinterpret_cast<const char*>(content) : ""));
            xmlFree(content);
        }
        return texts;
    }
    // The text of the one node the path selects; "<n nodes>" when it selects none or several.
    String One(const char* path) const
    {
        const auto texts = All(path);
        return texts.size() == 1 ? texts[0] : u"<" + FromUtf8(std::to_string(texts.size())) + u" nodes>";
    }

private:
    struct FreeDoc {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    struct FreeContext {
        void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
    };
    std::unique_ptr<xmlDoc, FreeDoc> doc_;
    std::unique_ptr<xmlXPathContext, FreeContext> context_;
};
