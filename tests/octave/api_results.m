function [api, text] = api_results(c, rule, step, sampler, partitions)
  % The C++ interface's results for case c under the alpha rule 'joint' or
  % 'perClass' and the alpha step 'defined' (unless given) or 'minka', by
  % the sampler 'exact' (unless given) or 'sparse' with the given
  % partitions (8 unless given), in results_hex's layout, with the text the
  % run printed.
  % The case is handed over as the interface takes it: truncated numbers,
  % the first NC entries of TC, the first ND of DC, the first NT of each of
  % the first NC alpha vectors.
  NC = fix(c.NC);
  TC = fix(c.TC(1:NC));
  NT = sum(TC);
  caseFile = [tempname() '.txt'];
  textFile = [tempname() '.txt'];
  f = fopen(caseFile, 'w');
  fprintf(f, 'rule %s\n', rule);
  if nargin > 2
    fprintf(f, 'step %s\n', step);
  end
  if nargin > 3
    fprintf(f, 'sampler %s\n', sampler);
  end
  if nargin > 4
    fprintf(f, 'partitions %d\n', partitions);
  end
  for name = {'NW', 'ND', 'NC', 'N', 'NS', 'LAG', 'SEED'}
    fprintf(f, '%s %d\n', name{1}, fix(c.(name{1})));
  end
  fprintf(f, 'BETA %s\n', num2hex(c.BETA));
  fprintf(f, 'TC%s\n', sprintf(' %d', TC));
  fprintf(f, 'WS%s\n', sprintf(' %d', fix(c.WS(:))));
  fprintf(f, 'DS%s\n', sprintf(' %d', fix(c.DS(:))));
  fprintf(f, 'DC%s\n', sprintf(' %d', fix(c.DC(1:fix(c.ND)))));
  for k = 1:NC
    alpha = c.ALPHA{k}(1:NT);
    fprintf(f, 'ALPHA%d%s\n', k, sprintf(' %s', cellstr(num2hex(alpha(:))){:}));
  end
  fclose(f);
  [status, output] = system(sprintf('"%s" "%s" "%s"', ...
                                    getenv('VELMORA_API_HEX'), caseFile, textFile));
  assert(status == 0, 'velmora_api_hex failed: %s', output);
  text = fileread(textFile);
  delete(caseFile);
  delete(textFile);

  api = struct('PHI', {{}}, 'THETA', {{}}, 'LOGLIK', '', 'ALPHAOUT', {{}}, ...
               'BETAOUT', '');
  for line = strsplit(strtrim(output), "\n")
    words = strsplit(strtrim(line{1}), ' ');
    key = words{1};
    if any(strcmp(key, {'PHI', 'THETA', 'ALPHAOUT'}))
      api.(key){str2double(words{2}), 1} = reshape(['', words{3:end}], 1, []);
    else
      api.(key) = reshape(['', words{2:end}], 1, []);
    end
  end
end
